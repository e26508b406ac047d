#include "platform/movie/SoundReader.h"

#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/OpenInput.h"
#include "platform/movie/SharedInput.h"
#include "platform/movie/StreamTime.h"
#include "platform/movie/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qc::movie {

namespace {

// Further ahead than this, seeking beats decoding forward.
constexpr double kSeekAhead = 3.0;
// A seek lands this much before the wanted sample, so the decoder has settled (the overlap of
// compressed sound frames) by the time the wanted samples come.
constexpr double kPreroll = 0.2;
// Decoded sound kept behind the last read, so that reads a few samples back (segment joins
// rounded to whole samples) need no seek.
constexpr double kHistory = 0.25;

// When a frame's sound starts. The decoder moves `pts` past the encoder's run-in it drops at
// the start of a track (also after a seek back to the start); the best-effort time stays put.
std::int64_t frameTime(const AVFrame* frame)
{
    return frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
}

} // namespace

struct SoundReader::Impl {
    std::filesystem::path file;
    std::unique_ptr<StreamFeed> feed;
    AVRational timeBase{1, 1};
    CodecContextPtr codec;
    ResamplerPtr resampler;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    int sampleRate = 48000;
    int channels = 2;
    AVChannelLayout outLayout{};

    // Decoded samples: buffer[0] is sample frame `bufferStart` of the movie's clock; the next
    // decoded sample goes to `position` (the buffer's end). Both mean something only once
    // `placed`: the first sound since opening or seeking fixes where the stream stands. A
    // decoder fresh from a seek to the start gives the encoder's run-in too, at times before
    // zero: they stay before zero, where nobody reads.
    std::vector<float> buffer;
    bool placed = false;
    long long bufferStart = 0;
    long long position = 0;
    std::vector<float> chunk;
    bool draining = false;
    bool ended = false;
    // The sample a seek aimed at, so that reading there does not seek again.
    long long aimedAt = 0;
    long long decoded = 0;

    ~Impl() { av_channel_layout_uninit(&outLayout); }

    void place(const float* data, int frames, double at)
    {
        if (frames <= 0)
            return;
        if (!placed) {
            position = std::isnan(at) ? 0 : std::llround(at * sampleRate);
            bufferStart = position;
            buffer.clear();
            placed = true;
        }
        buffer.insert(buffer.end(), data, data + static_cast<std::size_t>(frames) * channels);
        position += frames;
        decoded += frames;
    }

    Result<void, MovieError> convert(AVFrame* in)
    {
        if (!resampler) {
            if (!in)
                return {};
            SwrContext* raw = nullptr;
            if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, sampleRate, &in->ch_layout,
                                    static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr) < 0
                || swr_init(raw) < 0) {
                swr_free(&raw);
                return fail(MovieError{"The sound of " + quotedName(file) + " could not be converted."});
            }
            resampler.reset(raw);
        }
        const double at = in ? streamSeconds(frameTime(in), timeBase) : std::nan("");
        const int capacity = swr_get_out_samples(resampler.get(), in ? in->nb_samples : 0);
        chunk.resize(static_cast<std::size_t>(std::max(capacity, 0)) * channels);
        auto* out = reinterpret_cast<std::uint8_t*>(chunk.data());
        const int made = swr_convert(resampler.get(), &out, capacity,
                                     in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                                     in ? in->nb_samples : 0);
        // The resampler's delay shifts the first chunk slightly; placing by the input's time
        // would count that as a gap, so only the first chunk is placed by time.
        if (made > 0)
            place(chunk.data(), made, placed ? std::nan("") : at);
        return {};
    }

    // Decodes one more step: a frame out of the decoder, or one packet into it.
    Result<void, MovieError> step()
    {
        const int got = avcodec_receive_frame(codec.get(), frame.get());
        if (got == 0) {
            const double at = streamSeconds(frameTime(frame.get()), timeBase);
            if (placed && !std::isnan(at)) {
                // Silence for a gap between packets.
                const long long target = std::llround(at * sampleRate);
                const long long pending = resampler ? swr_get_delay(resampler.get(), sampleRate) : 0;
                if (target > position + pending + sampleRate / 100) {
                    const long long gap = target - pending - position;
                    buffer.resize(buffer.size() + static_cast<std::size_t>(gap) * channels, 0.0f);
                    position += gap;
                }
            }
            auto ok = convert(frame.get());
            av_frame_unref(frame.get());
            return ok;
        }
        if (got == AVERROR_EOF || (got == AVERROR(EAGAIN) && draining) || got != AVERROR(EAGAIN)) {
            // The end, or a decoder failure near the end of a cut-short file: keep what was
            // decoded.
            ended = true;
            if (resampler)
                return convert(nullptr);
            return {};
        }
        const int rc = feed->next(packet.get());
        if (rc < 0) {
            avcodec_send_packet(codec.get(), nullptr);
            draining = true;
            return {};
        }
        avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        return {};
    }

    Result<void, MovieError> openDecoder()
    {
        const AVCodec* decoder = avcodec_find_decoder(feed->parameters()->codec_id);
        if (!decoder)
            return fail(MovieError{"The sound of " + quotedName(file) + " is in a format this system cannot decode."});
        codec.reset(avcodec_alloc_context3(decoder));
        avcodec_parameters_to_context(codec.get(), feed->parameters());
        codec->pkt_timebase = timeBase;
        if (const int rc = avcodec_open2(codec.get(), decoder, nullptr); rc < 0)
            return fail(MovieError{"The sound of " + quotedName(file) + " could not be decoded (" + ffmpegError(rc) + ")."});
        return {};
    }

    Result<void, MovieError> seek(long long sample)
    {
        const double time = std::max(0.0, double(sample) / sampleRate - kPreroll);
        if (time <= 0) {
            // Back to the start: opened afresh, so the encoder's run-in at the start of the
            // track is dropped exactly as on the first reading (a demuxer seeking to the start
            // does not always mark it again).
            if (auto again = feed->restart(); !again)
                return again;
        } else {
            const auto ts = static_cast<std::int64_t>(std::floor(time / av_q2d(timeBase)));
            if (feed->seek(ts) < 0)
                return fail(MovieError{"The sound of " + quotedName(file) + " could not be read from the middle."});
        }
        if (auto fresh = openDecoder(); !fresh)
            return fresh;
        resampler.reset();
        buffer.clear();
        placed = false;
        draining = false;
        ended = false;
        aimedAt = sample;
        return {};
    }
};

SoundReader::SoundReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SoundReader::~SoundReader() = default;

Result<std::unique_ptr<SoundReader>, MovieError> SoundReader::open(const std::filesystem::path& file, int streamIndex,
                                                                   int sampleRate, int channels)
{
    auto input = SharedInput::open(file);
    if (!input)
        return fail(input.error());
    return open(*input, streamIndex, sampleRate, channels);
}

Result<std::unique_ptr<SoundReader>, MovieError> SoundReader::open(const std::shared_ptr<SharedInput>& input,
                                                                   int streamIndex, int sampleRate, int channels)
{
    const std::filesystem::path& file = input->file();
    const bool sound = input->inspect([&](const AVFormatContext& f) {
        return streamIndex >= 0 && streamIndex < static_cast<int>(f.nb_streams)
               && f.streams[streamIndex]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    });
    if (!sound)
        return fail(MovieError{"The file " + quotedName(file) + " has no such sound track."});
    auto feed = input->feed(streamIndex);
    if (!feed)
        return fail(feed.error());
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->feed = std::move(*feed);
    impl->timeBase = impl->feed->timeBase();
    if (auto decoder = impl->openDecoder(); !decoder)
        return fail(decoder.error());
    impl->sampleRate = sampleRate;
    impl->channels = channels;
    av_channel_layout_default(&impl->outLayout, channels);
    return std::unique_ptr<SoundReader>(new SoundReader(std::move(impl)));
}

Result<void, MovieError> SoundReader::read(long long from, std::size_t frames, float* out)
{
    Impl& d = *impl_;
    const int channels = d.channels;
    std::fill(out, out + frames * channels, 0.0f);
    if (frames == 0)
        return {};
    const long long end = from + static_cast<long long>(frames);
    const long long ahead = static_cast<long long>(kSeekAhead * d.sampleRate);
    // Before any sound since opening or seeking, the stream stands where the seek aimed.
    const bool behind = d.placed ? from < d.bufferStart : from < d.aimedAt;
    const bool farAhead = d.placed ? from > d.position + ahead : from > d.aimedAt + ahead;
    if (behind || farAhead) {
        if (auto sought = d.seek(from); !sought)
            return sought;
    }
    while (!d.ended && (!d.placed || d.position < end)) {
        if (auto ok = d.step(); !ok)
            return ok;
    }
    if (d.placed) {
        const long long first = std::max(from, d.bufferStart);
        const long long last = std::min(end, d.position);
        if (last > first)
            std::memcpy(out + (first - from) * channels, d.buffer.data() + (first - d.bufferStart) * channels,
                        static_cast<std::size_t>(last - first) * channels * sizeof(float));
        // Keep a little behind what was read; the rest is done with.
        const long long keepFrom = std::min(end, d.position) - static_cast<long long>(kHistory * d.sampleRate);
        if (keepFrom > d.bufferStart) {
            d.buffer.erase(d.buffer.begin(), d.buffer.begin() + (keepFrom - d.bufferStart) * channels);
            d.bufferStart = keepFrom;
        }
    }
    return {};
}

std::optional<long long> SoundReader::endFrame() const
{
    const Impl& d = *impl_;
    if (!d.ended)
        return std::nullopt;
    return d.placed ? std::max(d.position, 0LL) : 0;
}

long long SoundReader::decodedFrames() const
{
    return impl_->decoded;
}

} // namespace qc::movie
