/*
 * Encodes pictures and sound with FFmpeg and interleaves them into an MP4, or a QuickTime file for
 * ProRes. create() opens the encoders, adds their streams and writes the header; writeVideo and
 * writeSound then feed one encoder each, and both pass through drain(), which moves finished
 * packets into the shared container. Sound is collected in a buffer until it fills whole encoder
 * frames. finish() must come last: it flushes that buffer and both encoders, writes the trailer
 * and closes the file. Functions that return a string report success with an empty one.
 */
#include "media/export/MovieOutput.h"

#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace qc::media {

namespace {

using movie::CodecContextPtr;
using movie::FramePtr;
using movie::PacketPtr;

struct VideoCodec {
    const char* encoder;
    const char* name; // for the sentence when it is missing
    AVPixelFormat format;
};

// Both create() and target() ask here, which keeps the pictures the pipeline delivers in the
// layout the encoder was opened with. Formats other than HEVC and ProRes get H.264.
VideoCodec videoCodec(ExportFormat format)
{
    switch (format) {
    case ExportFormat::hevc:
        return {"libx265", "HEVC", AV_PIX_FMT_YUV420P};
    case ExportFormat::proRes:
        return {"prores_ks", "ProRes", AV_PIX_FMT_YUV422P10LE};
    default:
        return {"libx264", "H.264", AV_PIX_FMT_YUV420P};
    }
}

} // namespace

// Expects a negative FFmpeg code; AVERROR turns the errno values into that form for the
// comparison. A full disk, a file size limit and a used-up quota share one sentence, and other
// codes are spelled out by ffmpegError. The GIF writer uses it too.
std::string writeFailure(int code)
{
    if (code == AVERROR(ENOSPC) || code == AVERROR(EFBIG) || code == AVERROR(EDQUOT))
        return "the disk is full. Free some space or choose another folder, then export again.";
    return "the movie could not be written (" + movie::ffmpegError(code) + ").";
}

struct MovieOutput::Impl {
    Settings settings;
    AVFormatContext* format = nullptr;
    CodecContextPtr video;
    CodecContextPtr audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    PacketPtr packet{av_packet_alloc()};
    long long soundWritten = 0; // sample frames given to the audio encoder
    std::vector<float> pending;  // interleaved samples not yet a whole encoder frame
    bool headerWritten = false;
    bool closed = false;

    // This body runs before the members are destroyed. The streams belong to the format context
    // and go with it, while the encoders and the packet free themselves afterwards. A file not
    // closed by finish() is closed here without a trailer.
    ~Impl()
    {
        if (format) {
            if (format->pb && !closed)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Writes go through a buffer, so a disk error can surface here after the muxer call itself
    // reported success.
    std::string checkIo() const
    {
        if (format->pb && format->pb->error < 0)
            return writeFailure(format->pb->error);
        return {};
    }

    // Serves both encoders. It returns once the codec wants more input (EAGAIN) or has been
    // flushed to its end (EOF).
    std::string drain(AVCodecContext* codec, AVStream* stream)
    {
        while (true) {
            const int rc = avcodec_receive_packet(codec, packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return {};
            if (rc < 0)
                return "the encoder failed (" + movie::ffmpegError(rc) + ").";
            // Encoder and stream can count in different units, since writing the header may change
            // the stream's. At 24 frames a second with a stream base of 1/12288, frame 3 becomes
            // 1536.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Packets of the two streams are queued and put in order of decoding time. The call
            // takes over the packet's data, so the packet comes back blank and needs no unref.
            const int written = av_interleaved_write_frame(format, packet.get());
            if (written < 0)
                return writeFailure(written);
            if (auto io = checkIo(); !io.empty())
                return io;
        }
    }

    // Encodes the pending sound in whole encoder frames; with `all`, the last short frame too.
    std::string encodeSound(bool all)
    {
        // PCM encoders take any length and report a frame size of 0, so 1024 is used for them.
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        FramePtr frame(av_frame_alloc());
        std::size_t used = 0;
        const std::size_t available = pending.size() / kChannels;
        std::string problem;
        // Counts are in sample frames, one sample per channel. With a frame size of 1024 and 2500
        // pending, two frames go out and 452 stay for the next call; with `all`, a third frame of
        // 452 follows.
        while (used < available) {
            const int n = static_cast<int>(std::min<std::size_t>(frameSize, available - used));
            if (n < frameSize && !all)
                break; // wait for a whole frame unless this is the end
            // The encoder may still refer to the last buffer, so the frame drops it and gets a new
            // one below instead of overwriting it.
            av_frame_unref(frame.get());
            frame->nb_samples = n;
            frame->format = audio->sample_fmt;
            av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
            frame->sample_rate = kSampleRate;
            if (av_frame_get_buffer(frame.get(), 0) < 0) {
                problem = "there was not enough memory for the sound.";
                break;
            }
            const float* src = pending.data() + used * kChannels;
            // Planar float, as AAC is set up: each channel has its own plane, so the interleaved
            // samples are pulled apart.
            if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                for (int c = 0; c < kChannels; ++c) {
                    auto* dst = reinterpret_cast<float*>(frame->data[c]);
                    for (int i = 0; i < n; ++i)
                        dst[i] = src[i * kChannels + c];
                }
            } else {
                auto* dst = reinterpret_cast<std::int16_t*>(frame->data[0]);
                // Interleaved 16-bit, as PCM is set up. Clamping comes before scaling so that loud
                // samples do not overflow: 1.3 becomes 32767, 0.5 becomes 16384 and -1.0 becomes
                // -32767.
                for (int i = 0; i < n * kChannels; ++i)
                    dst[i] = static_cast<std::int16_t>(std::lround(std::clamp(src[i], -1.0f, 1.0f) * 32767.0f));
            }
            // The sound time base is one sample, so the running total is the timestamp. It carries
            // on across calls: frames of 1024 start at 0, 1024, 2048.
            frame->pts = soundWritten;
            soundWritten += n;
            used += static_cast<std::size_t>(n);
            if (const int rc = avcodec_send_frame(audio.get(), frame.get()); rc < 0) {
                problem = "the sound encoder failed (" + movie::ffmpegError(rc) + ").";
                break;
            }
            if (problem = drain(audio.get(), audioStream); !problem.empty())
                break;
        }
        // Also reached after a break, so samples already handed over are not encoded a second
        // time. The erase waits until here because src points into this vector.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used * kChannels));
        return problem;
    }
};

MovieOutput::MovieOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieOutput::~MovieOutput() = default;

Result<std::unique_ptr<MovieOutput>, std::string> MovieOutput::create(const std::filesystem::path& file, const Settings& settings)
{
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    const bool quickTime = settings.format == ExportFormat::proRes;
    if (avformat_alloc_output_context2(&impl->format, nullptr, quickTime ? "mov" : "mp4", file.c_str()) < 0 || !impl->format)
        return fail(std::string("the movie container could not be set up."));
    AVFormatContext* f = impl->format;
    // Containers with this flag keep the codec's setup data in their header, not in the packets.
    // The encoders must be told before they are opened.
    const bool globalHeader = f->oformat->flags & AVFMT_GLOBALHEADER;

    const VideoCodec vc = videoCodec(settings.format);
    const AVCodec* encoder = avcodec_find_encoder_by_name(vc.encoder);
    if (!encoder)
        return fail(std::string("this system's FFmpeg has no ") + vc.name + " encoder (" + vc.encoder + ").");
    impl->video.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* v = impl->video.get();
    v->width = settings.width;
    v->height = settings.height;
    v->pix_fmt = vc.format;
    v->time_base = {1, settings.frameRate};
    v->framerate = {settings.frameRate, 1};
    v->sample_aspect_ratio = {1, 1};
    // These only label the stream as BT.709 studio range; no conversion happens here, so the
    // pictures must already arrive that way, as FrameTarget describes.
    v->color_primaries = AVCOL_PRI_BT709;
    v->color_trc = AVCOL_TRC_BT709;
    v->colorspace = AVCOL_SPC_BT709;
    v->color_range = AVCOL_RANGE_MPEG;
    // Zero lets FFmpeg choose the number of threads.
    v->thread_count = 0;
    if (globalHeader)
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    switch (settings.format) {
    case ExportFormat::hevc:
        av_dict_set(&options, "preset", "medium", 0);
        // Constant quality, where a lower number means better pictures and larger files. The x265
        // and x264 scales differ, so this value and the one for H.264 are not to be compared
        // directly.
        av_dict_set(&options, "crf", "20", 0);
        av_dict_set(&options, "x265-params", "log-level=error", 0);
        break;
    case ExportFormat::proRes:
        av_dict_set(&options, "profile", "standard", 0);
        av_dict_set(&options, "vendor", "apl0", 0);
        break;
    default:
        av_dict_set(&options, "preset", "medium", 0);
        av_dict_set(&options, "crf", "18", 0);
        break;
    }
    const int opened = avcodec_open2(v, encoder, &options);
    // avcodec_open2 leaves the entries it did not recognise in the dictionary, so it is freed
    // whether or not opening worked.
    av_dict_free(&options);
    if (opened < 0)
        return fail(std::string("the ") + vc.name + " encoder would not open (" + movie::ffmpegError(opened) + ").");
    impl->videoStream = avformat_new_stream(f, nullptr);
    // Copied after opening, because the setup data the container needs exists only from then on.
    avcodec_parameters_from_context(impl->videoStream->codecpar, v);
    impl->videoStream->time_base = v->time_base;
    impl->videoStream->avg_frame_rate = v->framerate;
    // Some players open HEVC in an MP4 only under this tag and not under the muxer's default,
    // hev1. It has to be set before the header is written.
    if (settings.format == ExportFormat::hevc)
        impl->videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');

    // Without sound, `audio` stays null, and writeSound() and finish() go by that.
    if (settings.sound) {
        const AVCodec* soundEncoder = avcodec_find_encoder_by_name(quickTime ? "pcm_s16le" : "aac");
        if (!soundEncoder)
            return fail(std::string("this system's FFmpeg has no sound encoder for the movie."));
        impl->audio.reset(avcodec_alloc_context3(soundEncoder));
        AVCodecContext* a = impl->audio.get();
        a->sample_rate = kSampleRate;
        av_channel_layout_default(&a->ch_layout, kChannels);
        // This choice decides which branch of encodeSound() fills the frames.
        a->sample_fmt = quickTime ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        a->time_base = {1, kSampleRate};
        if (!quickTime)
            a->bit_rate = 256000;
        if (globalHeader)
            a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int rc = avcodec_open2(a, soundEncoder, nullptr); rc < 0)
            return fail("the sound encoder would not open (" + movie::ffmpegError(rc) + ").");
        impl->audioStream = avformat_new_stream(f, nullptr);
        avcodec_parameters_from_context(impl->audioStream->codecpar, a);
        impl->audioStream->time_base = a->time_base;
    }

    // Opening truncates an existing file, so it waits until the encoders are known to work.
    if (const int rc = avio_open(&f->pb, file.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return fail(writeFailure(rc));
    AVDictionary* muxing = nullptr;
    // Moves the index to the front of the file, so playback can start before all of it has been
    // read. The move happens while the trailer is written, which makes that step longer for large
    // movies.
    if (!quickTime)
        av_dict_set(&muxing, "movflags", "+faststart", 0);
    const int header = avformat_write_header(f, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        return fail(writeFailure(header));
    impl->headerWritten = true;
    return std::unique_ptr<MovieOutput>(new MovieOutput(std::move(impl)));
}

FrameTarget MovieOutput::target() const
{
    return {impl_->settings.width, impl_->settings.height, videoCodec(impl_->settings.format).format};
}

// The time base is one frame, so the index is the timestamp: 48 at 24 frames a second is 2
// seconds. Indexes must rise. The encoder may keep a reference to the picture, so its samples must
// not be changed afterwards.
std::string MovieOutput::writeVideo(AVFrame* frame, long long index)
{
    frame->pts = index;
    // A picture type left on the frame, for instance by av_frame_copy_props, would be taken as a
    // request for that type; clearing it lets the encoder decide.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    if (const int rc = avcodec_send_frame(impl_->video.get(), frame); rc < 0)
        return "the video encoder failed (" + movie::ffmpegError(rc) + ").";
    return impl_->drain(impl_->video.get(), impl_->videoStream);
}

// `frames` counts samples per channel. A movie without sound accepts the call and does nothing,
// and a short block may only be stored until later calls complete an encoder frame.
std::string MovieOutput::writeSound(const float* samples, std::size_t frames)
{
    if (!impl_->audio)
        return {};
    impl_->pending.insert(impl_->pending.end(), samples, samples + frames * kChannels);
    return impl_->encodeSound(false);
}

std::string MovieOutput::finish()
{
    Impl& d = *impl_;
    if (d.audio) {
        // The short last frame goes in before the encoder is flushed below, since a flushed
        // encoder takes no more input.
        if (auto problem = d.encodeSound(true); !problem.empty())
            return problem;
    }
    // A null frame starts the flush. The video encoder holds pictures back to look ahead and
    // reorder them, so without it the end of the movie would be missing.
    avcodec_send_frame(d.video.get(), nullptr);
    if (auto problem = d.drain(d.video.get(), d.videoStream); !problem.empty())
        return problem;
    if (d.audio) {
        avcodec_send_frame(d.audio.get(), nullptr);
        if (auto problem = d.drain(d.audio.get(), d.audioStream); !problem.empty())
            return problem;
    }
    // Writes out the packets still queued for interleaving, then the index. Both encoders must be
    // drained by now.
    if (const int rc = av_write_trailer(d.format); rc < 0)
        return writeFailure(rc);
    if (auto io = d.checkIo(); !io.empty())
        return io;
    // Set before closing, so the destructor leaves the file alone even if the close fails.
    d.closed = true;
    if (const int rc = avio_closep(&d.format->pb); rc < 0)
        return writeFailure(rc);
    return {};
}

} // namespace qc::media
