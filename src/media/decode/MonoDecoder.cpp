/*
 * Decodes one sound track to mono floats by pulling frames from the codec, resampling them and
 * passing on just the samples inside the requested range. decodeMono opens the file, picks the
 * stream, seeks and then loops: it takes a decoded frame if one is ready and otherwise feeds the
 * next packet. Two lambdas share the output position and the count handed over: convert turns
 * frames into samples, and hand trims them. At the end of the file the codec is drained first and
 * the resampler after it.
 */
#include "media/decode/MonoDecoder.h"

#include "platform/movie/FFmpegPointers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <climits>
#include <cmath>
#include <vector>

namespace qc::media {

namespace {

struct ResamplerFree {
    // swr_free takes the address of the pointer and sets it to null; here that is just the local
    // copy.
    void operator()(SwrContext* s) const { swr_free(&s); }
};

std::string named(const std::filesystem::path& file)
{
    std::string text(1, '"');
    text += file.filename().string();
    text += '"';
    return text;
}

std::string damaged(const std::filesystem::path& file, int rc)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    return "The sound file " + named(file) + " is damaged or in a format that cannot be decoded (" + text + ").";
}

} // namespace

Result<void, std::string> decodeMono(const std::filesystem::path& file, int sampleRate, const DecodeRange& range,
                                     const std::function<void(std::span<const float>)>& sink)
{
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("The sound file " + named(file) + " does not exist or is not a file.");
    AVFormatContext* raw = nullptr;
    if (const int rc = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); rc < 0)
        return fail(damaged(file, rc));
    // avformat_open_input frees the context itself when it fails, so ownership is taken only after
    // it succeeded.
    movie::InputPtr format(raw);
    if (const int rc = avformat_find_stream_info(format.get(), nullptr); rc < 0)
        return fail(damaged(file, rc));
    // -1 stands for no stream found. A stream number given by the caller is not swapped for
    // another sound track: if it is out of range or not sound, the check below fails.
    int index = range.stream.value_or(-1);
    if (!range.stream) {
        // The first sound track, as the file lists them.
        for (unsigned i = 0; i < format->nb_streams && index < 0; ++i)
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                index = static_cast<int>(i);
    }
    if (index < 0 || index >= static_cast<int>(format->nb_streams)
        || format->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return fail("The file " + named(file) + " holds no sound.");
    AVStream* stream = format->streams[index];
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return fail("The sound of " + named(file) + " is in a format this system cannot decode.");
    movie::CodecContextPtr codec(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), stream->codecpar);
    // The codec needs the packets' time unit to correct a frame's time when it drops padding
    // samples at the start.
    codec->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(codec.get(), decoder, nullptr); rc < 0)
        return fail(damaged(file, rc));

    const double from = std::max(range.from, 0.0);
    if (from > 0) {
        // Seconds become units of the stream's time base: 2 s at 1/44100 is 88200. The backward
        // flag asks for a point at or before the target, and hand drops the surplus.
        const auto target = static_cast<std::int64_t>(from / av_q2d(stream->time_base));
        // Falls back to reading from the start when the file cannot seek.
        av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);
    }
    const auto first = static_cast<long long>(std::llround(from * sampleRate));
    const std::size_t wanted = range.frames.value_or(SIZE_MAX);
    std::size_t given = 0;
    // The output sample number (on the file's clock) of the next resampled sample; set from the
    // first decoded frame's time.
    long long position = LLONG_MIN;

    std::unique_ptr<SwrContext, ResamplerFree> resampler;
    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    std::vector<float> chunk;

    // Passes on the part of a piece that lies at or after `first`, up to the wanted count. From
    // 1.5 s at 48 kHz, first is 72000: a piece of 1024 samples at position 71000 loses 1000 and
    // hands over 24. The position advances even when nothing is passed on.
    auto hand = [&](const float* data, long long count) {
        long long skip = std::max(0LL, first - position);
        if (skip < count && given < wanted) {
            const auto n = std::min(static_cast<std::size_t>(count - skip), wanted - given);
            sink(std::span<const float>(data + skip, n));
            given += n;
        }
        position += count;
    };
    auto convert = [&](AVFrame* in) -> Result<void, std::string> {
        // Built from the first decoded frame, whose format, rate and layout are known by then. The
        // flushing call with null is made only when a resampler exists, so `in` is not null here.
        if (!resampler) {
            SwrContext* s = nullptr;
            if (swr_alloc_set_opts2(&s, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &in->ch_layout,
                                    static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr) < 0
                || swr_init(s) < 0) {
                swr_free(&s);
                return fail("The sound of " + named(file) + " could not be converted.");
            }
            resampler.reset(s);
        }
        // Done once; from then on hand counts output samples. A timestamp of 1024 at 1/44100
        // becomes sample 1115 at 48 kHz, and a missing one counts as 0.
        if (position == LLONG_MIN) {
            const std::int64_t ts = in ? in->best_effort_timestamp : AV_NOPTS_VALUE;
            position = ts == AV_NOPTS_VALUE ? 0 : std::llround(double(ts) * av_q2d(stream->time_base) * sampleRate);
        }
        // An upper bound that includes what the resampler held back from earlier frames; `made` is
        // the true count.
        const int capacity = swr_get_out_samples(resampler.get(), in ? in->nb_samples : 0);
        chunk.resize(static_cast<std::size_t>(std::max(capacity, 1)));
        auto* out = reinterpret_cast<std::uint8_t*>(chunk.data());
        const int made = swr_convert(resampler.get(), &out, capacity,
                                     in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                                     in ? in->nb_samples : 0);
        if (made < 0)
            return fail(damaged(file, made));
        hand(chunk.data(), made);
        return {};
    };

    movie::PacketPtr packet(av_packet_alloc());
    movie::FramePtr frame(av_frame_alloc());
    bool draining = false;
    // When 0 samples are wanted, both this loop and the final flush are skipped and the sink is
    // not called.
    while (given < wanted) {
        const int got = avcodec_receive_frame(codec.get(), frame.get());
        if (got == 0) {
            auto done = convert(frame.get());
            av_frame_unref(frame.get());
            if (!done)
                return done;
            continue;
        }
        if (got == AVERROR_EOF)
            break;
        if (got != AVERROR(EAGAIN))
            return fail(damaged(file, got));
        if (draining)
            break;
        const int read = av_read_frame(format.get(), packet.get());
        if (read == AVERROR_EOF) {
            // The null packet says that no more input comes; the codec then gives out the frames
            // it still holds and ends with AVERROR_EOF.
            avcodec_send_packet(codec.get(), nullptr);
            draining = true;
            continue;
        }
        if (read < 0)
            return fail(damaged(file, read));
        if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return fail(damaged(file, sent));
    }
    // What the resampler still holds.
    if (resampler && given < wanted) {
        // A null input makes swr_convert give out its delayed samples, which continue at the
        // current position.
        if (auto done = convert(nullptr); !done)
            return done;
    }
    return {};
}

} // namespace qc::media
