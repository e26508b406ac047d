#include "platform/movie/MovieReader.h"

#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/OpenInput.h"
#include "platform/movie/SharedInput.h"
#include "platform/movie/StreamTime.h"
#include "platform/movie/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <system_error>

namespace qc::movie {

namespace {

using FormatPtr = InputPtr;

constexpr double kSlack = 1e-4; // times built from sums of slices carry rounding

// The picture memory a decoded picture holds.
std::size_t bytesOf(const AVFrame& frame)
{
    std::size_t bytes = 0;
    for (const AVBufferRef* buffer : frame.buf)
        if (buffer)
            bytes += buffer->size;
    return bytes;
}

std::string quoted(const std::filesystem::path& file)
{
    return quotedName(file);
}

Result<FormatPtr, MovieError> openFormat(const std::filesystem::path& file)
{
    return openInput(file);
}

std::int64_t fileSize(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

// The end of what a stream can play: past the last index entry whose data lies whole inside
// the file. A file cut short mid-fragment announces more samples than it holds.
struct PlayableEnd {
    double end = std::nan("");
    bool cutShort = false;
};

PlayableEnd playableEnd(AVStream* stream, std::int64_t size)
{
    PlayableEnd result;
    const int count = avformat_index_get_entries_count(stream);
    double lastStart = std::nan("");
    double step = 0;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (!entry)
            break;
        if (size >= 0 && entry->pos + entry->size > size) {
            result.cutShort = true;
            continue;
        }
        const double t = streamSeconds(entry->timestamp, stream->time_base);
        if (!std::isnan(lastStart) && t > lastStart)
            step = t - lastStart;
        if (std::isnan(result.end) || t + step > result.end)
            result.end = t;
        lastStart = t;
    }
    if (!std::isnan(result.end))
        result.end += step;
    return result;
}

std::string trackName(const AVStream* stream)
{
    for (const char* key : {"title", "handler_name"}) {
        if (const AVDictionaryEntry* e = av_dict_get(stream->metadata, key, nullptr, 0); e && e->value)
            return e->value;
    }
    return {};
}

std::vector<SoundTrackInfo> listSound(const AVFormatContext* format)
{
    std::vector<SoundTrackInfo> sound;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        if (s->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        SoundTrackInfo info;
        info.stream = static_cast<int>(i);
        info.trackId = s->id > 0 ? s->id : static_cast<int>(i) + 1;
        info.name = trackName(s);
        info.channels = s->codecpar->ch_layout.nb_channels;
        info.sampleRate = s->codecpar->sample_rate;
        sound.push_back(info);
    }
    std::stable_sort(sound.begin(), sound.end(),
                     [](const SoundTrackInfo& a, const SoundTrackInfo& b) { return a.trackId < b.trackId; });
    return sound;
}

} // namespace

struct MovieReader::Impl {
    std::unique_ptr<StreamFeed> feed;
    CodecContextPtr codec;
    PacketPtr packet{av_packet_alloc()};
    int stream = -1;
    AVRational timeBase{1, 1};
    MovieInfo info;
    Picture current;         // the last picture handed out or passed over
    Picture ahead;           // decoded but later than the last request
    // The time the last seek asked for: until a picture comes, the decoder stands at the key
    // picture before it.
    std::optional<double> sought;
    bool ended = false;      // the decoder has given its last picture since the last seek
    bool draining = false;
    std::vector<Undecoded> undecoded;
    bool damageOpen = false; // the last stretch of `undecoded` lasts until a key picture

    double step() const { return 1.0 / std::max(info.frameRate, 1.0); }

    // The picture at `at` could not be decoded whole.
    void noteDamage(double at)
    {
        if (std::isnan(at))
            at = current.frame ? current.time + step() : 0;
        // Until a key picture, everything is built on the damage before.
        if (!undecoded.empty() && at >= undecoded.back().from && (damageOpen || at <= undecoded.back().to + 1e-6))
            undecoded.back().to = std::max(undecoded.back().to, at + step());
        else
            undecoded.push_back({at, at + step()});
        damageOpen = true;
    }

    // A picture out of the decoder: a patched-up one is damaged, a key picture ends the damage
    // before it, any other one inherits it.
    void notePicture(const AVFrame& frame, double at)
    {
        if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT)) {
            noteDamage(at);
            return;
        }
        if (!damageOpen)
            return;
#ifdef AV_FRAME_FLAG_KEY
        const bool key = frame.flags & AV_FRAME_FLAG_KEY;
#else
        const bool key = frame.key_frame != 0; // before FFmpeg 6.1
#endif
        if (key)
            damageOpen = false;
        else
            undecoded.back().to = std::max(undecoded.back().to, at + step());
    }

    std::vector<double> keyTimes; // the key pictures the index lists, in time order

    // Whether reading on from the picture at `known` to `time` decodes more pictures than a
    // seek, which lands on the last key picture at or before `time`. A few pictures are read
    // on rather than sought past: after a seek the decoder's frame threads take about that
    // many pictures to fill again. A movie whose index lists no key pictures is sought only
    // for times more than 2 s ahead, where reading on surely costs more.
    bool seekBeats(double known, double time) const
    {
        constexpr double kPicturesReadOn = 4;
        constexpr double kBlindSeek = 2.0;
        if (!seeks)
            return false;
        if (keyTimes.empty())
            return time > known + kBlindSeek;
        const auto after = std::upper_bound(keyTimes.begin(), keyTimes.end(), time + kSlack);
        return after != keyTimes.begin() && *std::prev(after) > known + kPicturesReadOn * step();
    }

    // The pictures decoded since the last seek, in time order up to `current`, as far back as
    // `recentLimit` bytes of them reach.
    std::deque<Picture> recent;
    std::size_t recentBytes = 0;
    std::size_t recentLimit = 0;

    void remember(const Picture& picture)
    {
        if (recentLimit == 0)
            return;
        // Kept in time order: a picture never stands for a time after one that follows it.
        while (!recent.empty() && recent.back().time >= picture.time - kSlack) {
            recentBytes -= bytesOf(*recent.back().frame);
            recent.pop_back();
        }
        recent.push_back(picture);
        recentBytes += bytesOf(*picture.frame);
        trimRecent();
    }

    void trimRecent()
    {
        while (!recent.empty() && recentBytes > recentLimit) {
            recentBytes -= bytesOf(*recent.front().frame);
            recent.pop_front();
        }
    }

    void forgetRecent()
    {
        recent.clear();
        recentBytes = 0;
    }

    // The picture shown at `time` among the recent ones, when they reach back that far.
    std::optional<Picture> recalled(double time) const
    {
        if (recent.empty() || recent.front().time > time + kSlack)
            return std::nullopt;
        const auto after = std::upper_bound(recent.begin(), recent.end(), time + kSlack,
                                            [](double t, const Picture& p) { return t < p.time; });
        return *std::prev(after);
    }

    // Decodes the next picture in file order; none at the end of what can be played.
    Result<std::optional<Picture>, MovieError> decodeNext()
    {
        FramePtr frame(av_frame_alloc());
        while (true) {
            const int got = avcodec_receive_frame(codec.get(), frame.get());
            if (got == 0) {
                Picture p;
                p.time = stampedTime(*frame);
                if (std::isnan(p.time))
                    p.time = unstampedTime();
                if (info.cutShort && p.time >= info.duration - 1e-6) {
                    ended = true;
                    return std::optional<Picture>{};
                }
                notePicture(*frame, p.time);
                p.frame = std::shared_ptr<const AVFrame>(frame.release(), [](const AVFrame* f) {
                    AVFrame* m = const_cast<AVFrame*>(f);
                    av_frame_free(&m);
                });
                return std::optional<Picture>{p};
            }
            if (got == AVERROR_EOF) {
                ended = true;
                return std::optional<Picture>{};
            }
            if (got != AVERROR(EAGAIN))
                return fail(MovieError{"The video could not be decoded (" + ffmpegError(got) + ")."});
            if (draining) {
                ended = true;
                return std::optional<Picture>{};
            }
            const int rc = feed->next(packet.get());
            if (rc < 0) {
                // The end of the file, or a fragment cut short: what was read plays.
                avcodec_send_packet(codec.get(), nullptr);
                draining = true;
                continue;
            }
            // A damaged packet costs its picture, not the movie.
            const std::int64_t packetTime = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent == AVERROR(EAGAIN))
                return fail(MovieError{"The video decoder stalled."});
            if (sent < 0)
                noteDamage(streamSeconds(packetTime, timeBase));
        }
    }

    // The picture's own time on the movie's clock: the decoder's best guess from the stamps,
    // else its presentation stamp, else its packet's decoding stamp; not a number without any.
    double stampedTime(const AVFrame& frame) const
    {
        for (const std::int64_t ts : {frame.best_effort_timestamp, frame.pts, frame.pkt_dts})
            if (ts != AV_NOPTS_VALUE)
                return streamSeconds(ts, timeBase);
        return std::nan("");
    }

    // The time of a picture that carries no stamp: the picture before it plus how long that one
    // shows; the first one since opening or a seek is the key picture the decoder started from,
    // the last the index lists at or before where it was sent (or that place itself).
    double unstampedTime() const
    {
        if (current.frame) {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
            const std::int64_t duration = current.frame->duration;
#else
            const std::int64_t duration = current.frame->pkt_duration;
#endif
            const double shows = duration > 0 ? streamSeconds(duration, timeBase) : step();
            return current.time + shows;
        }
        const double from = sought.value_or(keyTimes.empty() ? 0 : keyTimes.front());
        const auto after = std::upper_bound(keyTimes.begin(), keyTimes.end(), from + kSlack);
        return after == keyTimes.begin() ? from : *std::prev(after);
    }

    // Moves to the key picture at or before `time`. Where the seek fails the movie is read
    // again from its start (the pictures on the way are then those of their time, not the ones
    // after wherever the reader stood); a stream whose index lists no key pictures is then
    // never sought again.
    Result<void, MovieError> seek(double time)
    {
        const std::int64_t ts = static_cast<std::int64_t>(std::floor(time / av_q2d(timeBase)));
        const bool landed = seeks && feed->seek(ts) >= 0;
        if (!landed) {
            seeks = !keyTimes.empty();
            if (auto again = feed->restart(); !again)
                return fail(again.error());
        }
        avcodec_flush_buffers(codec.get());
        forgetRecent();
        sought = landed ? time : 0;
        current = {};
        ahead = {};
        ended = false;
        draining = false;
        return {};
    }
    bool seeks = true; // false once a movie without an index failed to seek
};

MovieReader::MovieReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieReader::~MovieReader() = default;

const MovieInfo& MovieReader::info() const
{
    return impl_->info;
}

const std::vector<double>& MovieReader::keyTimes() const
{
    return impl_->keyTimes;
}

const std::vector<Undecoded>& MovieReader::undecoded() const
{
    return impl_->undecoded;
}

Result<std::unique_ptr<MovieReader>, MovieError> MovieReader::open(const std::filesystem::path& file, int threads)
{
    auto input = SharedInput::open(file);
    if (!input)
        return fail(input.error());
    return open(*input, threads);
}

Result<std::unique_ptr<MovieReader>, MovieError> MovieReader::open(const std::shared_ptr<SharedInput>& input, int threads)
{
    const std::filesystem::path& file = input->file();
    auto impl = std::make_unique<Impl>();
    const AVCodec* decoder = nullptr;
    const std::int64_t size = fileSize(file);
    // What the movie says of itself, read under the opening's lock.
    input->inspect([&](const AVFormatContext& format) {
        auto* f = const_cast<AVFormatContext*>(&format);
        impl->stream = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (impl->stream < 0 || !decoder)
            return;
        AVStream* video = f->streams[impl->stream];
        impl->timeBase = video->time_base;
        MovieInfo& info = impl->info;
        info.width = video->codecpar->width;
        info.height = video->codecpar->height;
        const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        for (int i = 0, count = avformat_index_get_entries_count(video); i < count; ++i)
            if (const AVIndexEntry* entry = avformat_index_get_entry(video, i); entry && (entry->flags & AVINDEX_KEYFRAME))
                impl->keyTimes.push_back(streamSeconds(entry->timestamp, video->time_base));
        std::sort(impl->keyTimes.begin(), impl->keyTimes.end());
        const PlayableEnd end = playableEnd(video, size);
        info.cutShort = end.cutShort;
        if (end.cutShort && !std::isnan(end.end)) {
            info.duration = end.end;
        } else if (video->duration != AV_NOPTS_VALUE && video->duration > 0) {
            info.duration = streamSeconds(video->duration, video->time_base)
                            + std::max(0.0, streamSeconds(video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time,
                                                          video->time_base));
        } else if (!std::isnan(end.end)) {
            info.duration = end.end;
        } else if (f->duration > 0) {
            info.duration = f->duration / double(AV_TIME_BASE);
        }
        info.sound = listSound(f);
    });
    if (impl->stream < 0 || !decoder)
        return fail(MovieError{"The file " + quoted(file) + " holds no video track."});
    auto feed = input->feed(impl->stream);
    if (!feed)
        return fail(feed.error());
    impl->feed = std::move(*feed);

    impl->codec.reset(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(impl->codec.get(), impl->feed->parameters());
    impl->codec->thread_count = threads;
    impl->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    impl->codec->pkt_timebase = impl->timeBase;
    if (const int rc = avcodec_open2(impl->codec.get(), decoder, nullptr); rc < 0)
        return fail(MovieError{"The video of " + quoted(file) + " could not be decoded (" + ffmpegError(rc) + ")."});
    if (impl->info.width <= 0 || impl->info.height <= 0)
        return fail(MovieError{"The video of " + quoted(file) + " has no picture size."});
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(impl)));
}

Result<Picture, MovieError> MovieReader::pictureAt(double time)
{
    auto picture = pictureAt(time, {});
    if (!picture)
        return fail(picture.error());
    return std::move(**picture);
}

Result<std::optional<Picture>, MovieError> MovieReader::pictureAt(double time, const std::function<bool()>& stop)
{
    Impl& d = *impl_;
    const bool atEnd = d.ended && !d.ahead.frame && d.current.frame;
    if (atEnd && time + kSlack >= d.current.time)
        return std::optional<Picture>{d.current};
    if (d.current.frame && time + kSlack < d.current.time) {
        if (auto recalled = d.recalled(time))
            return recalled;
        if (auto moved = d.seek(std::max(time, 0.0)); !moved)
            return fail(moved.error());
    } else if (!d.current.frame && d.sought && time + kSlack < *d.sought) {
        // Stopped before the first picture after a seek: the key picture it lands on may lie
        // after `time`, and seeking again costs nothing decoded.
        if (auto moved = d.seek(std::max(time, 0.0)); !moved)
            return fail(moved.error());
    } else {
        const double known = d.current.frame ? d.current.time : d.sought.value_or(0);
        if (d.seekBeats(known, time))
            if (auto moved = d.seek(time); !moved)
                return fail(moved.error());
    }
    while (true) {
        if (d.ahead.frame) {
            if (d.current.frame && d.ahead.time > time + kSlack)
                return std::optional<Picture>{d.current};
            d.current = std::move(d.ahead);
            d.ahead = {};
            d.remember(d.current);
            if (d.current.time > time + kSlack)
                return std::optional<Picture>{d.current}; // the first picture stands for earlier times
            continue;
        }
        if (d.ended) {
            if (d.current.frame)
                return std::optional<Picture>{d.current};
            return fail(MovieError{"The video holds no picture."});
        }
        if (stop && stop())
            return std::optional<Picture>{};
        auto next = d.decodeNext();
        if (!next)
            return fail(next.error());
        if (*next)
            d.ahead = std::move(**next);
    }
}

void MovieReader::keepRecent(std::size_t bytes)
{
    impl_->recentLimit = bytes;
    impl_->trimRecent();
}

Result<std::optional<Picture>, MovieError> MovieReader::nextPicture()
{
    Impl& d = *impl_;
    if (d.ended)
        return std::optional<Picture>{};
    auto next = d.decodeNext();
    if (!next)
        return fail(next.error());
    if (*next)
        d.current = **next; // the clock for a picture without a time
    return next;
}

Result<std::vector<SoundTrackInfo>, MovieError> soundTracks(const std::filesystem::path& file)
{
    auto format = openFormat(file);
    if (!format)
        return fail(format.error());
    return listSound(format->get());
}

Result<Sound, MovieError> readSound(const std::filesystem::path& file, int streamIndex, int sampleRate, int channels)
{
    auto opened = openFormat(file);
    if (!opened)
        return fail(opened.error());
    AVFormatContext* f = opened->get();
    if (streamIndex < 0 || streamIndex >= static_cast<int>(f->nb_streams)
        || f->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return fail(MovieError{"The file " + quoted(file) + " has no such sound track."});
    AVStream* stream = f->streams[streamIndex];
    for (unsigned i = 0; i < f->nb_streams; ++i)
        f->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return fail(MovieError{"The sound of " + quoted(file) + " is in a format this system cannot decode."});
    CodecContextPtr codec(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), stream->codecpar);
    codec->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(codec.get(), decoder, nullptr); rc < 0)
        return fail(MovieError{"The sound of " + quoted(file) + " could not be decoded (" + ffmpegError(rc) + ")."});

    Sound sound;
    sound.channels = channels;
    sound.sampleRate = sampleRate;
    ResamplerPtr resampler;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    std::vector<float> chunk;
    // Where the next resampled sample goes on the movie's clock; set from the first frame's
    // time and corrected when the track has a gap.
    long long position = -1;

    auto place = [&](const float* data, int frames, double at) {
        if (frames <= 0)
            return;
        if (position < 0)
            position = std::isnan(at) ? 0 : std::max(0LL, std::llround(at * sampleRate));
        const std::size_t needed = static_cast<std::size_t>(position + frames) * channels;
        if (sound.samples.size() < needed)
            sound.samples.resize(needed, 0.0f);
        std::copy(data, data + static_cast<std::size_t>(frames) * channels,
                  sound.samples.begin() + static_cast<std::ptrdiff_t>(position * channels));
        position += frames;
    };

    auto convert = [&](AVFrame* in) -> Result<void, MovieError> {
        if (!resampler) {
            SwrContext* raw = nullptr;
            if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, sampleRate, &in->ch_layout,
                                    static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr) < 0
                || swr_init(raw) < 0) {
                swr_free(&raw);
                return fail(MovieError{"The sound of " + quoted(file) + " could not be converted."});
            }
            resampler.reset(raw);
        }
        const double at = in ? streamSeconds(in->best_effort_timestamp, stream->time_base) : std::nan("");
        const int capacity = swr_get_out_samples(resampler.get(), in ? in->nb_samples : 0);
        chunk.resize(static_cast<std::size_t>(std::max(capacity, 0)) * channels);
        auto* out = reinterpret_cast<std::uint8_t*>(chunk.data());
        const int made = swr_convert(resampler.get(), &out, capacity,
                                     in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                                     in ? in->nb_samples : 0);
        if (made > 0) {
            // The resampler's delay shifts the first chunk slightly; placing by the input's time
            // would count that as a gap, so only the first chunk is placed by time.
            place(chunk.data(), made, position < 0 ? at : std::nan(""));
        }
        return {};
    };

    bool draining = false;
    while (true) {
        const int got = avcodec_receive_frame(codec.get(), frame.get());
        if (got == 0) {
            const double at = streamSeconds(frame->best_effort_timestamp, stream->time_base);
            if (position >= 0 && !std::isnan(at)) {
                // Silence for a gap between packets.
                const long long target = std::llround(at * sampleRate);
                const long long pending = resampler ? swr_get_delay(resampler.get(), sampleRate) : 0;
                if (target > position + pending + sampleRate / 100) {
                    const std::size_t needed = static_cast<std::size_t>(target - pending) * channels;
                    if (sound.samples.size() < needed)
                        sound.samples.resize(needed, 0.0f);
                    position = target - pending;
                }
            }
            auto ok = convert(frame.get());
            av_frame_unref(frame.get());
            if (!ok)
                return fail(ok.error());
            continue;
        }
        if (got == AVERROR_EOF || (got == AVERROR(EAGAIN) && draining))
            break;
        if (got != AVERROR(EAGAIN))
            break; // a decoder failure near the end of a cut-short file: keep what was decoded
        const int rc = av_read_frame(f, packet.get());
        if (rc < 0) {
            avcodec_send_packet(codec.get(), nullptr);
            draining = true;
            continue;
        }
        if (packet->stream_index == streamIndex)
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (resampler) {
        auto ok = convert(nullptr);
        (void)ok;
    }
    av_channel_layout_uninit(&outLayout);
    return sound;
}

} // namespace qc::movie
