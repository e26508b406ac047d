/*
 * Makes an animated GIF in two passes, since the colours must be known before the first picture
 * can be mapped. GifPalette runs the pictures through a palettegen graph, and its finish() yields
 * the palette frame that GifOutput::create takes over. GifOutput then pushes each picture through
 * a paletteuse graph, on to the GIF encoder and into the file. Both graphs are fed by the same
 * helper, with frame indexes as timestamps. Problems travel as strings, where an empty one means
 * success.
 */
#include "media/export/GifOutput.h"

#include "media/export/MovieOutput.h"
#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace qc::media {

namespace {

// Freeing the graph frees its filters too, so the AVFilterContext pointers kept beside a GraphPtr
// are borrowed and must not be freed on their own.
struct GraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;
using movie::FramePtr;

// Null on failure; callers build all their filters first and test the pointers together before
// linking. The graph owns the result.
AVFilterContext* makeFilter(AVFilterGraph* graph, const char* filter, const char* name, const std::string& args)
{
    AVFilterContext* context = nullptr;
    if (avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), name, args.empty() ? nullptr : args.c_str(),
                                     nullptr, graph)
        < 0)
        return nullptr;
    return context;
}

// With a time base of 1/15 a timestamp is simply a frame index: index 30 is shown at 2 seconds.
// The pixel format is passed as the number of the enum value, which the buffer filter accepts in
// place of a name.
std::string sourceArgs(int width, int height)
{
    return "video_size=" + std::to_string(width) + "x" + std::to_string(height) + ":pix_fmt="
           + std::to_string(AV_PIX_FMT_BGRA) + ":time_base=1/" + std::to_string(GifOutput::kFrameRate) + ":pixel_aspect=1/1";
}

// A null frame marks the end of the input. For a real frame, KEEP_REF makes the filter take a
// reference of its own; without it the source would take over the caller's reference and leave the
// frame empty. The caller's frame does get its pts overwritten.
std::string feed(AVFilterContext* source, AVFrame* frame, long long index)
{
    if (frame)
        frame->pts = index;
    const int rc = av_buffersrc_add_frame_flags(source, frame, frame ? AV_BUFFERSRC_FLAG_KEEP_REF : 0);
    return rc < 0 ? "the GIF colours could not be worked out (" + movie::ffmpegError(rc) + ")." : std::string();
}

} // namespace

struct GifPalette::Impl {
    GraphPtr graph{avfilter_graph_alloc()};
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
};

GifPalette::GifPalette(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
GifPalette::~GifPalette() = default;

Result<std::unique_ptr<GifPalette>, std::string> GifPalette::create(int width, int height)
{
    auto impl = std::make_unique<Impl>();
    AVFilterGraph* g = impl->graph.get();
    impl->source = makeFilter(g, "buffer", "in", sourceArgs(width, height));
    AVFilterContext* palette = makeFilter(g, "palettegen", "palette", "stats_mode=full");
    impl->sink = makeFilter(g, "buffersink", "out", "");
    // Links must exist before avfilter_graph_config, which checks the graph and settles formats
    // along them. The || chain stops at the first null filter, so avfilter_link is not reached
    // with one.
    if (!impl->source || !palette || !impl->sink || avfilter_link(impl->source, 0, palette, 0) < 0
        || avfilter_link(palette, 0, impl->sink, 0) < 0 || avfilter_graph_config(g, nullptr) < 0)
        return fail(std::string("FFmpeg's palette filters are not available."));
    return std::unique_ptr<GifPalette>(new GifPalette(std::move(impl)));
}

std::string GifPalette::add(AVFrame* frame, long long index)
{
    return feed(impl_->source, frame, index);
}

Result<AVFrame*, std::string> GifPalette::finish()
{
    // palettegen with full statistics gives out its single picture once its input has ended, so
    // the source is closed before the sink is read. No picture can be added after this.
    if (auto problem = feed(impl_->source, nullptr, 0); !problem.empty())
        return fail(problem);
    AVFrame* palette = av_frame_alloc();
    if (av_buffersink_get_frame(impl_->sink, palette) < 0) {
        av_frame_free(&palette);
        return fail(std::string("the GIF colours could not be worked out."));
    }
    // The caller owns the returned frame and passes it to GifOutput::create or frees it.
    return palette;
}

struct GifOutput::Impl {
    GraphPtr graph{avfilter_graph_alloc()};
    AVFilterContext* frames = nullptr;
    AVFilterContext* palette = nullptr;
    AVFilterContext* sink = nullptr;
    AVCodecContext* codec = nullptr;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = av_packet_alloc();
    FramePtr mapped{av_frame_alloc()};
    // Set by finish() just before it closes the file, so that the destructor does not close it
    // again.
    bool closed = false;

    ~Impl()
    {
        avcodec_free_context(&codec);
        av_packet_free(&packet);
        // avformat_free_context does not close the file, so an output dropped before finish()
        // closes it here, without a trailer.
        if (format) {
            if (format->pb && !closed)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    std::string drainEncoder()
    {
        while (true) {
            const int rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another picture and EOF that it is fully flushed;
            // both are the normal way out of the loop.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return {};
            if (rc < 0)
                return "the GIF encoder failed (" + movie::ffmpegError(rc) + ").";
            // The muxer may replace the stream's time base when the header is written. GIF counts
            // in hundredths of a second, so frames 1, 2 and 3 at 1/15 land on 7, 13 and 20: the
            // delays vary by a hundredth but do not drift.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int w = av_write_frame(format, packet); w < 0)
                return writeFailure(w);
            // av_write_frame leaves the packet with the caller, so its data is released here
            // before the next round.
            av_packet_unref(packet);
            // Output is buffered, so a failed disk write may appear in the file's error field
            // although the call above succeeded.
            if (format->pb->error < 0)
                return writeFailure(format->pb->error);
        }
    }

    std::string drainFilter()
    {
        while (true) {
            const int rc = av_buffersink_get_frame(sink, mapped.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return {};
            if (rc < 0)
                return "the GIF colours could not be applied (" + movie::ffmpegError(rc) + ").";
            const int sent = avcodec_send_frame(codec, mapped.get());
            // The encoder holds its own reference if it needs one. Letting go before the result is
            // tested frees the picture on failure too, and leaves the frame empty for the next
            // read from the sink.
            av_frame_unref(mapped.get());
            if (sent < 0)
                return "the GIF encoder failed (" + movie::ffmpegError(sent) + ").";
            // Emptying the encoder after each picture keeps it ready to accept the next one.
            if (auto problem = drainEncoder(); !problem.empty())
                return problem;
        }
    }
};

GifOutput::GifOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GifOutput::~GifOutput() = default;

Result<std::unique_ptr<GifOutput>, std::string> GifOutput::create(const std::filesystem::path& file, int width, int height,
                                                                  AVFrame* paletteFrame)
{
    // Ownership is taken first, so each early return below frees the palette. It must not be null,
    // as its size is read to set up the second source.
    FramePtr paletteOwner(paletteFrame);
    auto impl = std::make_unique<Impl>();
    AVFilterGraph* g = impl->graph.get();
    impl->frames = makeFilter(g, "buffer", "in", sourceArgs(width, height));
    impl->palette = makeFilter(g, "buffer", "palette", sourceArgs(paletteFrame->width, paletteFrame->height));
    AVFilterContext* use = makeFilter(g, "paletteuse", "use", "dither=sierra2_4a");
    impl->sink = makeFilter(g, "buffersink", "out", "");
    // paletteuse takes the pictures on input 0 and the palette on input 1.
    if (!impl->frames || !impl->palette || !use || !impl->sink || avfilter_link(impl->frames, 0, use, 0) < 0
        || avfilter_link(impl->palette, 0, use, 1) < 0 || avfilter_link(use, 0, impl->sink, 0) < 0
        || avfilter_graph_config(g, nullptr) < 0)
        return fail(std::string("FFmpeg's palette filters are not available."));
    // The one palette serves every frame.
    if (auto problem = feed(impl->palette, paletteFrame, 0); !problem.empty())
        return fail(problem);
    // Ending this input tells paletteuse that no later palette will come; otherwise it would hold
    // pictures back waiting for one.
    if (auto problem = feed(impl->palette, nullptr, 0); !problem.empty())
        return fail(problem);

    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!encoder)
        return fail(std::string("this system's FFmpeg has no GIF encoder."));
    impl->codec = avcodec_alloc_context3(encoder);
    impl->codec->width = width;
    impl->codec->height = height;
    impl->codec->pix_fmt = AV_PIX_FMT_PAL8;
    impl->codec->time_base = {1, kFrameRate};
    impl->codec->framerate = {kFrameRate, 1};
    if (const int rc = avcodec_open2(impl->codec, encoder, nullptr); rc < 0)
        return fail("the GIF encoder would not open (" + movie::ffmpegError(rc) + ").");
    if (avformat_alloc_output_context2(&impl->format, nullptr, "gif", file.c_str()) < 0 || !impl->format)
        return fail(std::string("the GIF file could not be set up."));
    impl->stream = avformat_new_stream(impl->format, nullptr);
    avcodec_parameters_from_context(impl->stream->codecpar, impl->codec);
    impl->stream->time_base = impl->codec->time_base;
    // Opening creates or truncates the file, so it comes after the filters and the encoder are
    // known to work.
    if (const int rc = avio_open(&impl->format->pb, file.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return fail(writeFailure(rc));
    AVDictionary* options = nullptr;
    av_dict_set(&options, "loop", "0", 0); // for ever
    const int header = avformat_write_header(impl->format, &options);
    av_dict_free(&options);
    if (header < 0)
        return fail(writeFailure(header));
    return std::unique_ptr<GifOutput>(new GifOutput(std::move(impl)));
}

// Indexes must rise from call to call, as they become the timestamps. The filter may hold a
// picture back, so a call can succeed without writing anything yet.
std::string GifOutput::write(AVFrame* frame, long long index)
{
    if (auto problem = feed(impl_->frames, frame, index); !problem.empty())
        return problem;
    return impl_->drainFilter();
}

std::string GifOutput::finish()
{
    Impl& d = *impl_;
    // The stages are emptied in the order data flows: end the filter's input, pass its last
    // pictures on, then flush the encoder with a null frame. Flushing the encoder earlier would
    // make it refuse those last pictures.
    if (auto problem = feed(d.frames, nullptr, 0); !problem.empty())
        return problem;
    if (auto problem = d.drainFilter(); !problem.empty())
        return problem;
    avcodec_send_frame(d.codec, nullptr);
    if (auto problem = d.drainEncoder(); !problem.empty())
        return problem;
    if (const int rc = av_write_trailer(d.format); rc < 0)
        return writeFailure(rc);
    if (d.format->pb->error < 0)
        return writeFailure(d.format->pb->error);
    d.closed = true;
    // Closing writes out what is still buffered, so its result counts as a write failure as well.
    if (const int rc = avio_closep(&d.format->pb); rc < 0)
        return writeFailure(rc);
    return {};
}

} // namespace qc::media
