#include "platform/movie/AudioEncoder.h"

#include "platform/movie/SoundDrift.h"
#include "platform/movie/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>

namespace qc::movie {

namespace {

// Pieces of sound whose time is this close to where the track already stands are laid end to
// end: stamps read from the sound server's clock jitter by a few milliseconds.
constexpr double kContinuityTolerance = 0.03;

} // namespace

AudioEncoder::AudioEncoder(AVCodecContext* codec, int channels)
    : codec_(codec), packet_(av_packet_alloc()), channels_(channels), pending_(channels)
{
    frameSize_ = codec->frame_size > 0 ? codec->frame_size : 1024;
}

AudioEncoder::~AudioEncoder()
{
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
}

Result<std::unique_ptr<AudioEncoder>, MovieError> AudioEncoder::open(const AudioSettings& settings, bool globalHeader)
{
    if (settings.channels < 1 || settings.channels > 2 || settings.sampleRate <= 0)
        return fail(MovieError{"a sound track needs one or two channels"});
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return fail(MovieError{"this FFmpeg has no AAC encoder"});
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = settings.sampleRate;
    av_channel_layout_default(&ctx->ch_layout, settings.channels);
    ctx->bit_rate = settings.bitRate;
    ctx->time_base = AVRational{1, settings.sampleRate};
    if (globalHeader)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(ctx, codec, nullptr); rc < 0) {
        avcodec_free_context(&ctx);
        return fail(MovieError{"the AAC encoder would not open (" + ffmpegError(rc) + ")"});
    }
    return std::unique_ptr<AudioEncoder>(new AudioEncoder(ctx, settings.channels));
}

Result<void, MovieError> AudioEncoder::place(const float* interleaved, std::size_t frames, double offset,
                                             const PacketSink& sink)
{
    const double rate = codec_->sample_rate;
    const long long start = std::llround(offset * rate);
    const long long tolerance = std::llround(kContinuityTolerance * rate);
    if (start > placed_ + tolerance) {
        // A stretch the source never delivered: silence keeps what follows at its time.
        std::vector<float> silence(static_cast<std::size_t>(start - placed_) * channels_, 0.0f);
        if (auto r = push(silence.data(), static_cast<std::size_t>(start - placed_), sink); !r)
            return r;
    } else if (start + tolerance < placed_) {
        // Overlaps sound already laid: keep only the part that is new.
        const long long overlap = placed_ - start;
        if (overlap >= static_cast<long long>(frames))
            return {};
        interleaved += overlap * channels_;
        frames -= static_cast<std::size_t>(overlap);
    } else if (const long long change = driftCorrection(start, placed_, frames, codec_->sample_rate); change != 0) {
        const std::vector<float> piece = stretched(interleaved, frames, channels_, change);
        return push(piece.data(), piece.size() / static_cast<std::size_t>(channels_), sink);
    }
    return push(interleaved, frames, sink);
}

Result<void, MovieError> AudioEncoder::push(const float* interleaved, std::size_t frames, const PacketSink& sink)
{
    // The encoder's first output frame is its own priming (initial padding). Feeding it the
    // track from that many samples in makes every decoded sample land at the time it was heard,
    // without an edit list (which a fragmented file cannot carry).
    const long long priming = codec_->initial_padding;
    std::size_t skip = 0;
    if (placed_ < priming)
        skip = static_cast<std::size_t>(std::min<long long>(priming - placed_, static_cast<long long>(frames)));
    placed_ += static_cast<long long>(frames);
    for (std::size_t i = skip; i < frames; ++i)
        for (int c = 0; c < channels_; ++c)
            pending_[c].push_back(interleaved[i * channels_ + c]);
    return encodePending(false, sink);
}

Result<void, MovieError> AudioEncoder::encodePending(bool all, const PacketSink& sink)
{
    std::size_t used = 0;
    const std::size_t available = pending_[0].size();
    while (available - used >= static_cast<std::size_t>(frameSize_) || (all && used < available)) {
        const int n = static_cast<int>(std::min<std::size_t>(frameSize_, available - used));
        AVFrame* frame = av_frame_alloc();
        frame->format = codec_->sample_fmt;
        frame->sample_rate = codec_->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &codec_->ch_layout);
        frame->nb_samples = n;
        if (int rc = av_frame_get_buffer(frame, 0); rc < 0) {
            av_frame_free(&frame);
            return fail(MovieError{ffmpegError(rc)});
        }
        for (int c = 0; c < channels_; ++c)
            std::copy_n(pending_[c].data() + used, n, reinterpret_cast<float*>(frame->data[c]));
        frame->pts = encodedPts_;
        encodedPts_ += n;
        used += static_cast<std::size_t>(n);
        const int rc = avcodec_send_frame(codec_, frame);
        av_frame_free(&frame);
        if (rc < 0)
            return fail(MovieError{"the AAC encoder refused sound (" + ffmpegError(rc) + ")"});
        if (auto r = drain(sink); !r)
            return r;
    }
    for (auto& plane : pending_)
        plane.erase(plane.begin(), plane.begin() + static_cast<std::ptrdiff_t>(used));
    return {};
}

Result<void, MovieError> AudioEncoder::finish(double offset, const PacketSink& sink)
{
    const long long end = std::llround(offset * codec_->sample_rate);
    if (end > placed_) {
        std::vector<float> silence(static_cast<std::size_t>(end - placed_) * channels_, 0.0f);
        if (auto r = push(silence.data(), static_cast<std::size_t>(end - placed_), sink); !r)
            return r;
    }
    if (auto r = encodePending(true, sink); !r)
        return r;
    if (int rc = avcodec_send_frame(codec_, nullptr); rc < 0 && rc != AVERROR_EOF)
        return fail(MovieError{ffmpegError(rc)});
    return drain(sink);
}

Result<void, MovieError> AudioEncoder::drain(const PacketSink& sink)
{
    for (;;) {
        const int rc = avcodec_receive_packet(codec_, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return {};
        if (rc < 0)
            return fail(MovieError{"the AAC encoder failed (" + ffmpegError(rc) + ")"});
        // Undo the priming shift: the first packet starts the track at zero.
        if (packet_->pts != AV_NOPTS_VALUE)
            packet_->pts += codec_->initial_padding;
        if (packet_->dts != AV_NOPTS_VALUE)
            packet_->dts += codec_->initial_padding;
        const bool ok = sink(packet_);
        av_packet_unref(packet_);
        if (!ok)
            return fail(MovieError{"the movie file could not take more sound"});
    }
}

} // namespace qc::movie
