#include "platform/movie/SharedInput.h"

#include "platform/movie/OpenInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace qc::movie {

namespace {

// How far apart (in microseconds) feeds may read and still be served by one pass over the
// file: reading a few seconds of packets only to pass over them costs less than seeking back
// and forth between two places, reading again from a key picture each time.
constexpr std::int64_t kReach = 5'000'000;

std::int64_t microseconds(std::int64_t ts, AVRational timeBase)
{
    return av_rescale_q_rnd(ts, timeBase, AV_TIME_BASE_Q,
                            static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
}

bool sharesStreams(const AVFormatContext& format)
{
    // The movie demuxer seeks each stream to its own sample at or before the time found.
    return format.iformat && std::strstr(format.iformat->name, "mov") != nullptr;
}

} // namespace

struct StreamFeed::State {
    std::deque<PacketPtr> waiting;
    std::size_t waitingBytes = 0;
    // The decoding time of the newest packet taken or waiting: after another feed moved the
    // read position back, packets up to it are passed over.
    std::optional<std::int64_t> seen;
    bool skipping = false;
    // Too far from the others (too much waiting, or the others moved far away): no more packets
    // are collected for it; once it has taken those that wait, it seeks back to where it stands.
    bool apart = false;
    // Wants the stream from its first packet, but the read position moved on before it took one.
    bool lost = false;
    // After its own seek to `aim`, which the others made land earlier: packets up to `aim` are
    // held from the last key packet and handed out once a later one comes.
    std::optional<std::int64_t> aim;
    std::vector<PacketPtr> held;
    // After its own seek, until its first packet: the time it sought.
    std::optional<std::int64_t> from;

    void clear()
    {
        waiting.clear();
        waitingBytes = 0;
        held.clear();
    }
};

struct SharedInput::State {
    std::vector<StreamFeed*> feeds;
    PacketPtr packet{av_packet_alloc()};
    // FFmpeg's code once reading has stopped (the end, or a failure), until the next move.
    int ended = 0;
    // Whether anything has been read or sought since opening: a feed that joins later cannot
    // start from the first packet without the position starting over.
    bool touched = false;

    // Where a feed needs the read position to be at or before to go on, in microseconds; none
    // for a feed that wants the stream from its start.
    static std::optional<std::int64_t> position(const StreamFeed& f)
    {
        const StreamFeed::State& s = *f.state_;
        if (s.lost)
            return std::nullopt;
        if (s.aim)
            return microseconds(s.held.empty() ? *s.aim : s.held.front()->dts, f.timeBase());
        if (s.seen)
            return microseconds(*s.seen, f.timeBase());
        if (s.from)
            return microseconds(*s.from, f.timeBase());
        return std::nullopt;
    }

    // The position moved under a feed that had sought but taken nothing: it holds back what
    // comes before its key packet, as its own seek would have.
    static void aimAgain(StreamFeed::State& s)
    {
        if (s.from && !s.seen && !s.aim)
            s.aim = s.from;
        s.from.reset();
        s.held.clear();
    }

    std::size_t waitingLimit = SharedInput::kWaitingLimit;

    static void deliver(StreamFeed& f, PacketPtr packet, std::size_t limit)
    {
        StreamFeed::State& s = *f.state_;
        if (s.apart || s.lost)
            return;
        const std::int64_t dts = packet->dts;
        if (s.skipping) {
            if (dts != AV_NOPTS_VALUE && s.seen && dts <= *s.seen)
                return;
            s.skipping = false;
        }
        if (s.aim) {
            if (dts != AV_NOPTS_VALUE && dts <= *s.aim) {
                if (packet->flags & AV_PKT_FLAG_KEY)
                    s.held.clear();
                s.held.push_back(std::move(packet));
                return;
            }
            for (PacketPtr& h : s.held) {
                s.waitingBytes += static_cast<std::size_t>(std::max(h->size, 0));
                s.waiting.push_back(std::move(h));
            }
            s.held.clear();
            s.aim.reset();
        }
        if (dts != AV_NOPTS_VALUE)
            s.seen = dts;
        s.from.reset();
        s.waitingBytes += static_cast<std::size_t>(std::max(packet->size, 0));
        s.waiting.push_back(std::move(packet));
        if (s.waitingBytes > limit && s.waiting.size() > 1)
            s.apart = true;
    }

    // Reads one packet and hands it to every feed of its stream.
    void readOne(AVFormatContext* format)
    {
        touched = true;
        const int rc = av_read_frame(format, packet.get());
        if (rc < 0) {
            ended = rc;
            // The end: what a feed holds waiting for a later packet is all there is.
            for (StreamFeed* f : feeds) {
                StreamFeed::State& s = *f->state_;
                if (s.aim) {
                    for (PacketPtr& h : s.held) {
                        if (h->dts != AV_NOPTS_VALUE)
                            s.seen = h->dts;
                        s.waitingBytes += static_cast<std::size_t>(std::max(h->size, 0));
                        s.waiting.push_back(std::move(h));
                    }
                    s.held.clear();
                    s.aim.reset();
                }
            }
            return;
        }
        for (StreamFeed* f : feeds)
            if (f->stream() == packet->stream_index)
                deliver(*f, PacketPtr(av_packet_clone(packet.get())), waitingLimit);
        av_packet_unref(packet.get());
    }

    // Moves the shared read position for `mover`: to `exact` (in the mover's time base), or
    // earlier where the others still need packets before it. `resuming`: the mover keeps what it
    // has seen and passes over it, instead of starting anew.
    static int moveFor(AVFormatContext* format, State& shared, StreamFeed& mover, std::int64_t exact, bool resuming);
};

SharedInput::SharedInput(std::filesystem::path file, InputPtr format, std::size_t waitingLimit)
    : file_(std::move(file)), waitingLimit_(waitingLimit), format_(std::move(format)), state_(std::make_unique<State>())
{
    state_->waitingLimit = waitingLimit;
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard = AVDISCARD_ALL;
}

SharedInput::~SharedInput() = default;

Result<std::shared_ptr<SharedInput>, MovieError> SharedInput::open(const std::filesystem::path& file,
                                                                   std::size_t waitingLimit)
{
    auto opened = openInput(file);
    if (!opened)
        return fail(opened.error());
    return std::shared_ptr<SharedInput>(new SharedInput(file, std::move(*opened), waitingLimit));
}

Result<std::unique_ptr<StreamFeed>, MovieError> SharedInput::feed(int stream)
{
    std::unique_lock lock(mutex_);
    if (stream < 0 || stream >= static_cast<int>(format_->nb_streams))
        return fail(MovieError{"The file " + quotedName(file_) + " has no such stream."});
    if (!state_->feeds.empty() && !sharesStreams(*format_)) {
        lock.unlock();
        auto own = open(file_, waitingLimit_);
        if (!own)
            return fail(own.error());
        return (*own)->feed(stream);
    }
    AVStream* s = format_->streams[stream];
    std::unique_ptr<StreamFeed> feed(new StreamFeed(shared_from_this(), stream, s->time_base, s->codecpar));
    feed->state_->lost = state_->touched;
    s->discard = AVDISCARD_DEFAULT;
    state_->feeds.push_back(feed.get());
    return feed;
}

StreamFeed::StreamFeed(std::shared_ptr<SharedInput> input, int stream, AVRational timeBase,
                       const AVCodecParameters* parameters)
    : input_(std::move(input)), stream_(stream), timeBase_(timeBase), parameters_(avcodec_parameters_alloc()),
      state_(std::make_unique<State>())
{
    avcodec_parameters_copy(parameters_.get(), parameters);
}

StreamFeed::~StreamFeed()
{
    std::lock_guard lock(input_->mutex_);
    auto& feeds = input_->state_->feeds;
    feeds.erase(std::remove(feeds.begin(), feeds.end(), this), feeds.end());
    const bool streamRead = std::any_of(feeds.begin(), feeds.end(), [&](StreamFeed* f) { return f->stream_ == stream_; });
    if (!streamRead)
        input_->format_->streams[stream_]->discard = AVDISCARD_ALL;
}


int StreamFeed::next(AVPacket* packet)
{
    SharedInput& in = *input_;
    std::lock_guard lock(in.mutex_);
    State& s = *state_;
    while (true) {
        if (!s.waiting.empty()) {
            av_packet_move_ref(packet, s.waiting.front().get());
            s.waitingBytes -= static_cast<std::size_t>(std::max(packet->size, 0));
            s.waiting.pop_front();
            return 0;
        }
        if (s.lost) {
            // Nothing taken yet and the position has moved on: from the start again.
            if (auto again = restartLocked(); !again)
                return AVERROR(EIO);
            continue;
        }
        if (s.apart && !s.seen && !s.aim && !s.from)
            s.lost = true;
        if (s.apart) {
            // Back to where it stands: its own seek again, or on after the last packet it has.
            const auto sought = s.aim ? s.aim : s.from;
            const int rc = sought ? SharedInput::State::moveFor(in.format_.get(), *in.state_, *this, *sought, false)
                                  : SharedInput::State::moveFor(in.format_.get(), *in.state_, *this, *s.seen, true);
            if (rc < 0)
                return rc;
            continue;
        }
        if (in.state_->ended)
            return in.state_->ended;
        in.state_->readOne(in.format_.get());
    }
}

int StreamFeed::seek(std::int64_t timestamp)
{
    std::lock_guard lock(input_->mutex_);
    return SharedInput::State::moveFor(input_->format_.get(), *input_->state_, *this, timestamp, false);
}

Result<void, MovieError> StreamFeed::restart()
{
    std::lock_guard lock(input_->mutex_);
    return restartLocked();
}

Result<void, MovieError> StreamFeed::restartLocked()
{
    SharedInput& in = *input_;
    const auto count = in.format_->nb_streams;
    std::vector<AVMediaType> kinds;
    for (unsigned i = 0; i < count; ++i)
        kinds.push_back(in.format_->streams[i]->codecpar->codec_type);
    // The old opening is kept until the new one is known good, so a failure leaves the feeds
    // reading where they were.
    auto opened = openInput(in.file_);
    if (!opened)
        return fail(opened.error());
    bool same = (*opened)->nb_streams == count;
    for (unsigned i = 0; same && i < count; ++i)
        same = (*opened)->streams[i]->codecpar->codec_type == kinds[i];
    if (!same)
        return fail(MovieError{"The file " + quotedName(in.file_) + " has changed while it was read."});
    in.format_ = std::move(*opened);
    for (unsigned i = 0; i < count; ++i)
        in.format_->streams[i]->discard = AVDISCARD_ALL;
    for (StreamFeed* f : in.state_->feeds)
        in.format_->streams[f->stream_]->discard = AVDISCARD_DEFAULT;
    in.state_->ended = 0;
    in.state_->touched = false;
    for (StreamFeed* f : in.state_->feeds) {
        State& s = *f->state_;
        s.apart = false;
        s.lost = false;
        if (f == this) {
            s.clear();
            s.seen.reset();
            s.skipping = false;
            s.aim.reset();
            s.from.reset();
        } else {
            SharedInput::State::aimAgain(s);
            s.skipping = !s.aim && s.seen.has_value();
        }
    }
    return {};
}

int SharedInput::State::moveFor(AVFormatContext* format, State& shared, StreamFeed& mover, std::int64_t exact,
                                bool resuming)
{
    const std::int64_t wanted = microseconds(exact, mover.timeBase());
    // The others within reach are served by landing no later than they need; those further
    // away are left apart, to seek for themselves when they read again, so that nobody reads
    // through a long stretch only to pass over it (a cut, a jump of the preview).
    std::int64_t target = wanted;
    std::vector<StreamFeed*> far;
    for (StreamFeed* f : shared.feeds) {
        if (f == &mover)
            continue;
        const auto at = position(*f);
        if (!at)
            continue;
        if (*at < wanted - kReach || *at > wanted + kReach)
            far.push_back(f);
        else
            target = std::min(target, *at);
    }
    const bool lowered = target < wanted;
    const std::int64_t ts = lowered ? av_rescale_q_rnd(target, AV_TIME_BASE_Q, mover.timeBase(), AV_ROUND_DOWN) : exact;
    const int rc = av_seek_frame(format, mover.stream(), ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        return rc;
    shared.ended = 0;
    shared.touched = true;
    for (StreamFeed* f : shared.feeds) {
        StreamFeed::State& s = *f->state_;
        if (f == &mover) {
            s.apart = false;
            s.lost = false;
            if (resuming) {
                s.skipping = true;
            } else {
                s.clear();
                s.seen.reset();
                s.skipping = false;
                s.aim.reset();
                s.from.reset();
                if (lowered)
                    s.aim = exact;
                else
                    s.from = exact;
            }
            continue;
        }
        if (s.lost)
            continue;
        if (!position(*f)) {
            s.lost = true; // wanted the first packet, which the position has left behind
            continue;
        }
        if (std::find(far.begin(), far.end(), f) != far.end()) {
            // Its own seek is made again when it reads: nothing to hold back meanwhile.
            s.held.clear();
            s.apart = true;
            continue;
        }
        // What it holds back for its aim is collected again: from the key packet before it,
        // which lies at or after where the position lands.
        aimAgain(s);
        s.apart = false;
        s.skipping = !s.aim;
    }
    return 0;
}

} // namespace qc::movie
