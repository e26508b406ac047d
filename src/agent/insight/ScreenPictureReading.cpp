#include "agent/insight/ScreenPictureReading.h"

#include "base/jobs/CaughtWork.h"
#include "platform/movie/FFmpegPointers.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qc::agent {
namespace {

using namespace qc::movie;

// Each decoder holds the movie's index (some 15 MB for half an hour) and its own pictures: a
// decoder on each 4 processors, at most 3, reads a half-hour take in about two thirds of one
// decoder's time (26 against 38 s on 8 processors) within the memory that one decoder on all
// of them takes at its peak, where 8 single-threaded ones read it in half the time with 70 MB
// more. (A decoder's frame threads make little of more than about 4 processors: each picture
// waits on the one before.)
constexpr int processorsPerDecoder = 4;
constexpr int mostDecoders = 3;

std::string reason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// An opening of the movie with the video track's decoder.
struct OpenedVideo {
    InputPtr input;
    int stream = -1;
    CodecContextPtr decoder;
    bool read = false; // packets have been read since it was opened

    AVStream* track() const { return input->streams[stream]; }
};

Result<InputPtr, std::string> openInput(const std::filesystem::path& movie)
{
    AVFormatContext* rawInput = nullptr;
    if (const int opened = avformat_open_input(&rawInput, movie.c_str(), nullptr, nullptr); opened < 0)
        return fail(undecodableScreen(movie, reason(opened)));
    InputPtr input(rawInput);
    if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0)
        return fail(undecodableScreen(movie, reason(found)));
    return input;
}

// The movie opened and its video track found; every other track is passed over.
Result<OpenedVideo, std::string> openTrack(const std::filesystem::path& movie)
{
    auto input = openInput(movie);
    if (!input)
        return fail(input.error());
    OpenedVideo video{std::move(*input), -1, nullptr, false};
    const AVCodec* codec = nullptr;
    video.stream = av_find_best_stream(video.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (video.stream < 0 || !codec)
        return fail(undecodableScreen(movie, "it has no video track"));
    for (unsigned i = 0; i < video.input->nb_streams; ++i)
        if (int(i) != video.stream)
            video.input->streams[i]->discard = AVDISCARD_ALL;
    return video;
}

// The track's decoder: `threads` 0 lets it choose, on frame and slice threads.
Result<void, std::string> openDecoder(const std::filesystem::path& movie, OpenedVideo& video, int threads)
{
    AVStream* track = video.track();
    const AVCodec* codec = avcodec_find_decoder(track->codecpar->codec_id);
    if (!codec)
        return fail(undecodableScreen(movie, "its video track can't be read"));
    video.decoder.reset(avcodec_alloc_context3(codec));
    if (!video.decoder || avcodec_parameters_to_context(video.decoder.get(), track->codecpar) < 0)
        return fail(undecodableScreen(movie, "its video track can't be read"));
    video.decoder->thread_count = threads;
    video.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    video.decoder->pkt_timebase = track->time_base;
    if (const int opened = avcodec_open2(video.decoder.get(), codec, nullptr); opened < 0)
        return fail(undecodableScreen(movie, reason(opened)));
    return {};
}

Result<OpenedVideo, std::string> openVideo(const std::filesystem::path& movie, int threads)
{
    auto video = openTrack(movie);
    if (!video)
        return video;
    if (auto decoder = openDecoder(movie, *video, threads); !decoder)
        return fail(decoder.error());
    return video;
}

// A stretch of the track by decoding stamps: from a key picture (none: from the start) to the
// key picture the next part starts at (none: to the end).
struct Part {
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> until;
};

// The track cut at key pictures the index lists into parts at least `seconds` long; one part
// when it lists none past the first.
std::vector<Part> partsOf(const AVStream& track, double seconds)
{
    std::vector<std::int64_t> keys;
    auto* stream = const_cast<AVStream*>(&track);
    for (int i = 0, count = avformat_index_get_entries_count(stream); i < count; ++i)
        if (const AVIndexEntry* entry = avformat_index_get_entry(stream, i); entry && (entry->flags & AVINDEX_KEYFRAME))
            keys.push_back(entry->timestamp);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const double timeBase = av_q2d(track.time_base);
    std::vector<Part> parts{Part{}};
    if (keys.empty() || !(timeBase > 0))
        return parts;
    const auto length = std::int64_t(std::ceil(std::max(seconds, 0.0) / timeBase));
    std::int64_t last = keys.front();
    for (const std::int64_t key : keys) {
        if (key < last + std::max<std::int64_t>(length, 1))
            continue;
        parts.back().until = key;
        parts.push_back(Part{key, std::nullopt});
        last = key;
    }
    return parts;
}

// Decodes stretches of the movie, handing on their notes.
class PartDecoder {
public:
    PartDecoder(const std::filesystem::path& movie, PictureSink& sink, std::stop_token stop)
        : movie_(movie), sink_(sink), stop_(std::move(stop))
    {
    }

    // Decodes `video` from `span.from` (a key picture, or the start) to `span.until`, handing
    // each note of the pictures from `handFrom` on (all when none) to `handOn` (false: it could
    // not take it). A span that starts at a key picture checks that the key picture decodes
    // whole, since a key picture a decoder cannot read leaves what follows to the pictures
    // before it: when it does not, nothing is handed on and the answer is false.
    template <class HandOn>
    Result<bool, std::string> decode(OpenedVideo& video, const Part& span, std::optional<std::int64_t> handFrom,
                                     HandOn&& handOn)
    {
        if (!packet_ || !frame_)
            return fail(undecodableScreen(movie_, "out of memory"));
        AVCodecContext* decoder = video.decoder.get();
        avcodec_flush_buffers(decoder);
        if (!span.from && video.read) {
            if (auto fresh = reopen(video); !fresh)
                return fail(fresh.error());
        } else if (span.from && av_seek_frame(video.input.get(), video.stream, *span.from, AVSEEK_FLAG_BACKWARD) < 0) {
            if (auto fresh = reopen(video); !fresh)
                return fail(fresh.error());
        }
        Handing handing{span.from.has_value(), std::nullopt, handFrom, std::nullopt, false};
        auto deliver = [&](PictureNote&& note) { return hand(handing, std::move(note), handOn); };
        bool first = true;
        bool reopened = false;
        while (av_read_frame(video.input.get(), packet_.get()) >= 0) {
            video.read = true;
            packetStamp_ = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
            if (packet_->stream_index != video.stream) {
                av_packet_unref(packet_.get());
                continue;
            }
            if (span.from && packetStamp_ != AV_NOPTS_VALUE) {
                // A seek that lands past the key picture: read from the start instead, passing
                // over what comes before.
                if (first && packetStamp_ > *span.from && !reopened) {
                    av_packet_unref(packet_.get());
                    if (auto fresh = reopen(video); !fresh)
                        return fail(fresh.error());
                    reopened = true;
                    continue;
                }
                first = false;
                if (packetStamp_ < *span.from) {
                    av_packet_unref(packet_.get());
                    continue;
                }
            }
            first = false;
            if (span.until && packetStamp_ != AV_NOPTS_VALUE && packetStamp_ >= *span.until) {
                av_packet_unref(packet_.get());
                break;
            }
            if (!handing.keyStamp)
                handing.keyStamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packetStamp_;
            if (handFrom && !handing.fromStamp && packetStamp_ != AV_NOPTS_VALUE && packetStamp_ >= *handFrom)
                handing.fromStamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packetStamp_;
            sink_.waitWhileHeld(stop_);
            if (stop_.stop_requested()) {
                av_packet_unref(packet_.get());
                return fail(std::string("The request was cancelled."));
            }
            // A damaged packet is skipped; a full decoder is emptied and given the packet again.
            int sent = 0;
            while ((sent = avcodec_send_packet(decoder, packet_.get())) == AVERROR(EAGAIN))
                if (!drain(decoder, deliver))
                    return outOfMemory();
            av_packet_unref(packet_.get());
            if (sent < 0 && !deliver(PictureNote{true, 0, 0, false, {}}))
                return outOfMemory();
            if (!drain(decoder, deliver))
                return outOfMemory();
            if (handing.unclean)
                return false;
        }
        avcodec_send_packet(decoder, nullptr);
        if (!drain(decoder, deliver))
            return outOfMemory();
        return !handing.unclean;
    }

private:
    struct Handing {
        bool checking;                         // the first note is the key picture's, to be checked
        std::optional<std::int64_t> keyStamp;  // the key picture's presentation stamp
        std::optional<std::int64_t> handFrom;  // decoding stamp
        std::optional<std::int64_t> fromStamp; // the presentation stamp of the picture there
        bool unclean;
    };

    template <class HandOn>
    bool hand(Handing& handing, PictureNote&& note, HandOn& handOn)
    {
        if (handing.unclean)
            return true;
        if (handing.checking) {
            handing.checking = false;
            if (note.refused || note.flagged || !handing.keyStamp || note.stamp != *handing.keyStamp) {
                handing.unclean = true;
                return true;
            }
        }
        if (handing.handFrom) {
            // A refusal belongs to the packet just read; a picture goes by its own stamp.
            const bool before = note.refused || note.stamp == PictureNote::noStamp
                                    ? packetStamp_ != AV_NOPTS_VALUE && packetStamp_ < *handing.handFrom
                                    : !handing.fromStamp || note.stamp < *handing.fromStamp;
            if (before)
                return true;
        }
        return handOn(std::move(note));
    }

    Result<bool, std::string> outOfMemory() { return fail(undecodableScreen(movie_, "out of memory")); }

    Result<void, std::string> reopen(OpenedVideo& video)
    {
        auto input = openInput(movie_);
        if (!input)
            return fail(input.error());
        for (unsigned i = 0; i < (*input)->nb_streams; ++i)
            if (int(i) != video.stream)
                (*input)->streams[i]->discard = AVDISCARD_ALL;
        if (video.stream >= int((*input)->nb_streams))
            return fail(undecodableScreen(movie_, "it changed while it was read"));
        video.input = std::move(*input);
        video.read = false;
        return {};
    }

    template <class Deliver>
    bool drain(AVCodecContext* decoder, Deliver& deliver)
    {
        while (true) {
            const int received = avcodec_receive_frame(decoder, frame_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                // A picture the decoder gave up on: lost, and the decoder goes on with the next.
                return deliver(PictureNote{true, 0, 0, false, {}});
            const AVFrame& frame = *frame_;
            PictureNote note;
            const std::int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
            note.stamp = stamp != AV_NOPTS_VALUE ? stamp : PictureNote::noStamp;
            note.duration = std::max<std::int64_t>(frame.pkt_duration, 0);
            note.flagged = frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT);
            note.picture = {scale_(frame), scale_.corners(frame, PictureCorners::keptDepth)};
            av_frame_unref(frame_.get());
            if (!deliver(std::move(note)))
                return false;
        }
    }

    const std::filesystem::path& movie_;
    PictureSink& sink_;
    std::stop_token stop_;
    PacketPtr packet_{av_packet_alloc()};
    FramePtr frame_{av_frame_alloc()};
    ThumbnailScaler scale_;
    std::int64_t packetStamp_ = AV_NOPTS_VALUE; // decoding stamp of the packet just read
};

// The notes of the parts being decoded, handed from the decoders' threads to the sink's.
struct PartsInFlight {
    struct Notes {
        std::deque<PictureNote> waiting;
        bool done = false;
    };

    std::mutex lock;
    std::condition_variable_any changed;
    std::vector<Notes> parts;
    std::size_t nextPart = 0;  // the next part a decoder takes
    std::size_t handing = 0;   // the part whose notes the sink is being handed
    std::size_t ahead = 0;     // parts decoded ahead of `handing`, at most
    std::optional<std::string> failure;
};

// One decoder's thread: takes the next part, decodes it, and so on, no further than `ahead`
// parts past the one being handed to the sink.
void decodeParts(const std::filesystem::path& movie, const std::vector<Part>& parts, std::optional<OpenedVideo> video,
                 int threads, PictureSink& sink, PartsInFlight& flight, std::stop_token stop)
{
    auto failed = [&](const std::string& why) {
        {
            std::lock_guard guard(flight.lock);
            if (!flight.failure)
                flight.failure = why;
        }
        flight.changed.notify_all();
    };
    if (!video) {
        auto opened = openVideo(movie, threads);
        if (!opened)
            return failed(opened.error());
        video = std::move(*opened);
    }
    PartDecoder decoder(movie, sink, stop);
    while (true) {
        std::size_t part = 0;
        {
            std::unique_lock lock(flight.lock);
            const bool free = flight.changed.wait(lock, stop, [&] {
                return flight.failure || flight.nextPart >= parts.size() || flight.nextPart < flight.handing + flight.ahead;
            });
            if (!free || flight.failure || flight.nextPart >= parts.size())
                return;
            part = flight.nextPart++;
        }
        auto handOn = [&](PictureNote&& note) {
            {
                std::lock_guard guard(flight.lock);
                flight.parts[part].waiting.push_back(std::move(note));
            }
            flight.changed.notify_all();
            return true;
        };
        // A part whose key picture cannot be decoded whole is read on from the part before
        // (and so on back), as one decoder reading from the start gets to it.
        for (std::size_t start = part;; --start) {
            auto decoded = decoder.decode(*video, Part{parts[start].from, parts[part].until},
                                          start == part ? std::nullopt : parts[part].from, handOn);
            if (!decoded)
                return failed(decoded.error());
            if (*decoded || start == 0)
                break;
        }
        {
            std::lock_guard guard(flight.lock);
            flight.parts[part].done = true;
        }
        flight.changed.notify_all();
    }
}

Result<void, std::string> readInParts(const std::filesystem::path& movie, std::stop_token stop, PictureSink& sink,
                                      OpenedVideo first, const std::vector<Part>& parts, int decoders, int threads)
{
    PartsInFlight flight;
    flight.parts.resize(parts.size());
    flight.ahead = std::size_t(2 * decoders);
    std::stop_source quit;
    const std::stop_callback cancelled(stop, [&] { quit.request_stop(); });
    std::vector<std::jthread> running;
    {
        std::optional<OpenedVideo> opened(std::move(first));
        for (int k = 0; k < decoders; ++k) {
            running.emplace_back([&, video = k == 0 ? std::move(opened) : std::nullopt]() mutable {
                runCaught(
                    "A decoder of the background reading of the screen video",
                    [&] { decodeParts(movie, parts, std::move(video), threads, sink, flight, quit.get_token()); },
                    [&](const std::string& why) {
                        {
                            std::lock_guard guard(flight.lock);
                            if (!flight.failure)
                                flight.failure = why;
                        }
                        flight.changed.notify_all();
                    });
            });
        }
    }
    auto finish = [&](Result<void, std::string> result) {
        quit.request_stop();
        flight.changed.notify_all();
        for (std::jthread& thread : running)
            thread.join();
        return result;
    };
    const std::stop_token quitting = quit.get_token();
    for (std::size_t part = 0; part < parts.size(); ++part) {
        while (true) {
            std::deque<PictureNote> notes;
            bool done = false;
            std::optional<std::string> failure;
            {
                std::unique_lock lock(flight.lock);
                flight.changed.wait(lock, quitting, [&] {
                    return flight.failure || !flight.parts[part].waiting.empty() || flight.parts[part].done;
                });
                if (quitting.stop_requested())
                    failure = "The request was cancelled.";
                else if (flight.failure)
                    failure = flight.failure;
                notes.swap(flight.parts[part].waiting);
                done = flight.parts[part].done;
            }
            // (The decoders are joined with the lock free: they take it on their way out.)
            if (failure)
                return finish(fail(*failure));
            for (PictureNote& note : notes)
                if (!sink.note(std::move(note)))
                    return finish(fail(undecodableScreen(movie, "out of memory")));
            if (done)
                break;
        }
        {
            std::lock_guard guard(flight.lock);
            flight.handing = part + 1;
        }
        flight.changed.notify_all();
    }
    return finish({});
}

} // namespace

std::string undecodableScreen(const std::filesystem::path& movie, const std::string& why)
{
    return "The screen video " + movie.string() + " couldn't be decoded (" + why +
           "), so how much the screen changes can't be measured.";
}

Result<void, std::string> readScreenPictures(const std::filesystem::path& movie, std::stop_token stop,
                                             PictureSink& sink, const PictureReading& how)
{
    auto video = openTrack(movie);
    if (!video)
        return fail(video.error());
    const AVStream& track = *video->track();
    const double rate = av_q2d(track.avg_frame_rate);
    const double timeBase = av_q2d(track.time_base);
    sink.clock({timeBase, rate > 0 ? 1 / rate : 0, track.duration > 0 ? double(track.duration) * timeBase : 0});

    const int processors = std::max(av_cpu_count(), 1);
    const int decoders = how.decoders > 0 ? how.decoders : std::clamp(processors / processorsPerDecoder, 1, mostDecoders);
    // Reordered pictures may lean on pictures before the key picture a part starts at.
    const bool reordered = track.codecpar->video_delay > 0;
    const std::vector<Part> parts = decoders > 1 && !reordered ? partsOf(track, how.partSeconds) : std::vector<Part>{Part{}};
    if (parts.size() > 1) {
        const int used = std::min<int>(decoders, int(parts.size()));
        const int threads = how.threads > 0 ? how.threads : std::max(1, processors / used);
        if (auto decoder = openDecoder(movie, *video, threads); !decoder)
            return fail(decoder.error());
        return readInParts(movie, stop, sink, std::move(*video), parts, used, threads);
    }
    if (auto decoder = openDecoder(movie, *video, 0); !decoder)
        return fail(decoder.error());
    PartDecoder decoder(movie, sink, stop);
    auto decoded = decoder.decode(*video, parts.front(), std::nullopt, [&](PictureNote&& note) { return sink.note(std::move(note)); });
    if (!decoded)
        return fail(decoded.error());
    return {};
}

} // namespace qc::agent
