/*
 * Plays an FFmpeg filter graph as if it were a camera. start() opens the graph and hands it to a
 * worker thread, which decodes each picture, waits until it is due, delivers it and finally closes
 * the graph. stop() raises a flag that the worker checks, then joins it, so no picture is
 * delivered after stop() returns.
 */
#include "platform/camera/pattern/TestPatternCamera.h"

#include "platform/clock/HostClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <mutex>

namespace qc::test {

TestPatternCamera::TestPatternCamera(std::string graph, std::string name)
    : graph_(std::move(graph)), name_(std::move(name))
{
}

TestPatternCamera::~TestPatternCamera() { stop(); }

Result<void, std::string> TestPatternCamera::start()
{
    if (running_)
        return {};
    static std::once_flag registered;
    std::call_once(registered, [] { avdevice_register_all(); });
    AVFormatContext* input = nullptr;
    // The added filter makes the graph put out BGRA, whatever pixel format its own filters
    // produce.
    const std::string graph = graph_ + ",format=bgra";
    if (avformat_open_input(&input, graph.c_str(), av_find_input_format("lavfi"), nullptr) < 0)
        return fail("the test pattern \"" + graph_ + "\" did not open");
    running_ = true;
    stopping_ = false;
    worker_ = std::thread([this, input] { run(input); });
    return {};
}

// Does no harm before a start or when called twice, since only a joinable thread is joined. The
// destructor relies on it: destroying a joinable std::thread would end the program.
void TestPatternCamera::stop()
{
    stopping_ = true;
    if (worker_.joinable())
        worker_.join();
    running_ = false;
}

void TestPatternCamera::run(void* opaque)
{
    auto* input = static_cast<AVFormatContext*>(opaque);
    AVStream* stream = input->streams[0];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    const double started = HostClock::now();
    while (!stopping_ && av_read_frame(input, packet) >= 0) {
        AVFrame* frame = av_frame_alloc();
        const bool got = avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0;
        // With a time base of 1/30, a pts of 15 gives 0.5 seconds. It has to be read before the
        // unref below, which resets the packet.
        const double pts = packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts * av_q2d(stream->time_base);
        av_packet_unref(packet);
        if (!got) {
            av_frame_free(&frame);
            continue;
        }
        const double due = started + pts;
        // The due time can pass between the check and the subtraction; the floor of 100
        // microseconds keeps the sleep from being negative.
        while (!stopping_ && HostClock::now() < due)
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::max<long long>(100, static_cast<long long>((due - HostClock::now()) * 1e6))));
        if (stopping_) {
            av_frame_free(&frame);
            break;
        }
        camera::CameraFrame picture;
        picture.data = frame->data[0];
        picture.stride = frame->linesize[0];
        picture.width = frame->width;
        picture.height = frame->height;
        // Stamped with the due time, not the present one, so a late wake-up doesn't disturb the
        // spacing of the stamps.
        picture.time = due;
        // The AVFrame is freed when the last copy of owner goes, so a receiver may keep the
        // picture after deliver returns.
        picture.owner = std::shared_ptr<const void>(frame, [](const void* f) {
            auto* owned = static_cast<AVFrame*>(const_cast<void*>(f));
            av_frame_free(&owned);
        });
        deliver(picture);
        ++delivered_;
    }
    ended_ = !stopping_;
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
}

} // namespace qc::test
