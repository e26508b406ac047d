#include "media/export/FramePipeline.h"

#include "media/export/BoxBlender.h"
#include "media/export/CanvasFrames.h"
#include "media/export/FramePool.h"
#include "media/frames/PictureScalers.h"
#include "media/export/ZoomedFrames.h"
#include "media/frames/FrameDrawing.h"
#include "media/frames/OutputPictures.h"

#include "base/jobs/CaughtWork.h"
#include "base/log/Log.h"
#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace qc::media {

namespace {

using Clock = std::chrono::steady_clock;

long long since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

struct Decoded {
    long long index = 0;
    double time = 0;
    FramePictures pictures;
};

using movie::FramePtr;
using movie::ScalerPtr;

// The bytes of the buffers behind a frame.
std::size_t bytesOf(const AVFrame* f)
{
    std::size_t bytes = 0;
    for (int i = 0; f && i < AV_NUM_DATA_POINTERS && f->buf[i]; ++i)
        bytes += f->buf[i]->size;
    return bytes;
}

std::size_t bytesOf(const FramePictures& pictures)
{
    std::size_t bytes = bytesOf(pictures.screen.frame.get());
    if (pictures.camera)
        bytes += bytesOf(pictures.camera->frame.get());
    if (pictures.otherShot)
        bytes += bytesOf(pictures.otherShot->frame.get());
    return bytes;
}

bool isYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

// What one worker keeps between frames.
class Converter {
public:
    // A rendered canvas in the output's layout and size. A canvas one pixel wider or taller
    // than the output (an odd side made even) loses its last column or row instead of being
    // scaled.
    FramePtr toTarget(const render::Image& canvas, int canvasWidth, int canvasHeight, const FrameTarget& target)
    {
        const std::uint8_t* pixels = canvas.pixel(0, 0);
        int srcWidth = canvasWidth, srcHeight = canvasHeight;
        if (target.width <= canvasWidth && canvasWidth - target.width < 2 && target.height <= canvasHeight
            && canvasHeight - target.height < 2) {
            srcWidth = target.width;
            srcHeight = target.height;
        }
        out_.reset(fromBgraScaler(out_.release(), srcWidth, srcHeight, target.width, target.height, target.format));
        FramePtr frame(av_frame_alloc());
        frame->format = target.format;
        frame->width = target.width;
        frame->height = target.height;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return nullptr;
        const std::uint8_t* src[4] = {pixels, nullptr, nullptr, nullptr};
        int srcStride[4] = {canvas.stride(), 0, 0, 0};
        sws_scale(out_.get(), src, srcStride, 0, srcHeight, frame->data, frame->linesize);
        tag(frame.get(), target);
        return frame;
    }

    // The decoded picture straight into the output's layout and size, for frames the renderer
    // leaves as they are: one conversion instead of two.
    FramePtr direct(const AVFrame* f, const FrameTarget& target)
    {
        int srcWidth = f->width, srcHeight = f->height;
        if (target.width <= f->width && f->width - target.width < 2 && target.height <= f->height
            && f->height - target.height < 2) {
            srcWidth = target.width;
            srcHeight = target.height;
        }
        direct_.reset(sws_getCachedContext(direct_.release(), srcWidth, srcHeight, static_cast<AVPixelFormat>(f->format),
                                           target.width, target.height, target.format, SWS_BICUBIC, nullptr, nullptr, nullptr));
        const bool yuv = isYuv(target.format);
        sws_setColorspaceDetails(direct_.get(), sws_getCoefficients(markedBt601(f) ? SWS_CS_ITU601 : SWS_CS_ITU709),
                                 f->color_range == AVCOL_RANGE_JPEG, sws_getCoefficients(SWS_CS_ITU709), yuv ? 0 : 1, 0,
                                 1 << 16, 1 << 16);
        FramePtr frame(av_frame_alloc());
        frame->format = target.format;
        frame->width = target.width;
        frame->height = target.height;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return nullptr;
        sws_scale(direct_.get(), f->data, f->linesize, 0, srcHeight, frame->data, frame->linesize);
        tag(frame.get(), target);
        return frame;
    }

    static void tag(AVFrame* frame, const FrameTarget& target)
    {
        if (!isYuv(target.format))
            return;
        frame->color_primaries = AVCOL_PRI_BT709;
        frame->color_trc = AVCOL_TRC_BT709;
        frame->colorspace = AVCOL_SPC_BT709;
        frame->color_range = AVCOL_RANGE_MPEG;
    }

private:
    ScalerPtr out_;
    ScalerPtr direct_;
};

// The decoded picture as it is: same layout, BT.709 (or unmarked, which players read as
// BT.709 at these sizes) in studio range, and at most one pixel larger on either side.
bool passesThrough(const AVFrame* f, const FrameTarget& target)
{
    return f->format == target.format && isYuv(target.format) && !markedBt601(f) && f->color_range != AVCOL_RANGE_JPEG
           && f->width >= target.width && f->width - target.width < 2 && f->height >= target.height
           && f->height - target.height < 2;
}

// One run's shared state: the stop switch, the first failure and the two queues. Each kind of
// waiter has its own condition, so a frame passing from one stage to the next wakes only the
// thread that can take it rather than every thread of the run.
struct Shared {
    std::mutex mutex;
    // The decoder waits for room in `decoded`.
    std::condition_variable roomToDecode;
    // The workers wait for a decoded picture within reach of the encoder, or the end of
    // decoding. Each picture that comes within reach wakes one of them.
    std::condition_variable decodedReady;
    // The consumer waits for the next frame it writes.
    std::condition_variable frameFinished;
    // The caller waits for the consumer to end (and looks at the progress meanwhile).
    std::condition_variable consumerEnded;
    bool stop = false;
    std::optional<std::string> failure;
    std::deque<Decoded> decoded;
    bool decodingDone = false;
    std::map<long long, FramePtr> finished;
    long long consumed = 0;
    bool consumerDone = false;

    // Nanoseconds per stage.
    std::atomic<long long> decodeNs{0}, composeNs{0}, convertNs{0}, encodeNs{0};

    // Bytes of the pictures and frames held now, and the most held at once.
    std::atomic<std::size_t> held{0}, peakHeld{0};
    void hold(std::size_t bytes)
    {
        const std::size_t now = held += bytes;
        std::size_t peak = peakHeld.load();
        while (now > peak && !peakHeld.compare_exchange_weak(peak, now)) {
        }
    }
    void release(std::size_t bytes) { held -= bytes; }

    void failWith(std::string message)
    {
        std::lock_guard lock(mutex);
        if (!failure)
            failure = std::move(message);
        stop = true;
        wakeEveryone();
    }

    // After `stop` is set, under the lock.
    void wakeEveryone()
    {
        roomToDecode.notify_all();
        decodedReady.notify_all();
        frameFinished.notify_all();
        consumerEnded.notify_all();
    }
};

} // namespace

FrameRun runFrames(const FrameJob& job, const std::function<std::string(AVFrame* frame, long long index)>& consume,
                   const std::function<void(long long done)>& tick, const std::atomic<bool>& cancel)
{
    const render::CursorRenderer& renderer = *job.video->instruction.renderer;
    const int canvasWidth = static_cast<int>(std::lround(renderer.canvasSize().width));
    const int canvasHeight = static_cast<int>(std::lround(renderer.canvasSize().height));
    const ExportPools& pools = job.pools;
    const std::size_t queueLimit = static_cast<std::size_t>(std::max(1, pools.decoded));
    const long long window = std::max(1, pools.ahead);

    Shared shared;
    // The frames drawn in place come from one pool, so it never holds more buffers than the
    // frames in flight.
    const auto framePool = std::make_shared<FramePool>();

    // A thread's body that throws fails the export with a sentence rather than ending the
    // program; the consumer also says it is done, so the waiting below ends.
    auto failed = [&shared](const std::string& why) { shared.failWith(why); };

    std::thread decoder([&] { runCaught("Reading the recording for the export", [&] {
        const int threads = std::max(1, pools.decoderThreads);
        auto reader = job.screenInput ? movie::MovieReader::open(job.screenInput, threads)
                                      : movie::MovieReader::open(job.composition->screen.file, threads);
        if (!reader) {
            shared.failWith(reader.error().message);
            return;
        }
        auto pictures = OutputPictures::open(*job.composition, "export", std::move(*reader));
        if (!pictures) {
            shared.failWith(pictures.error());
            return;
        }
        for (long long i = 0; i < job.count; ++i) {
            const double t = job.start + i * job.step;
            const auto began = Clock::now();
            auto picture = pictures->at(t);
            if (!picture) {
                shared.failWith(picture.error());
                return;
            }
            Decoded item{i, t, std::move(*picture)};
            shared.decodeNs += since(began);
            std::unique_lock lock(shared.mutex);
            shared.roomToDecode.wait(lock, [&] { return shared.stop || shared.decoded.size() < queueLimit; });
            if (shared.stop)
                return;
            shared.hold(bytesOf(item.pictures));
            shared.decoded.push_back(std::move(item));
            shared.decodedReady.notify_one();
        }
        std::lock_guard lock(shared.mutex);
        shared.decodingDone = true;
        shared.decodedReady.notify_all();
    }, failed); });

    std::vector<std::thread> workers;
    for (int w = 0; w < std::max(1, pools.workers); ++w) {
        workers.emplace_back([&] { runCaught("Drawing the export's frames", [&] {
            // One converter per picture size keeps each scaler cached.
            Converter converter;
            FrameDrawing drawing;
            BoxBlender boxes(framePool);
            ZoomedFrames zoomedFrames(framePool);
            // A frame in the decoded picture's layout, which is the output's, named as the output.
            const auto asTarget = [&](FramePtr frame) {
                if (frame) {
                    frame->width = job.target.width;
                    frame->height = job.target.height;
                    Converter::tag(frame.get(), job.target);
                }
                return frame;
            };
            // The pointer and its ripples laid into such a frame.
            const auto withPointer = [&](FramePtr frame, const render::PointerLayer::Layers& layers) -> FramePtr {
                const render::Image drawn[] = {layers.ripples, layers.pointer};
                if (!frame || !boxes.blend(frame.get(), drawn, renderer.imageOps()))
                    return nullptr;
                return asTarget(std::move(frame));
            };
            CanvasFrames canvasFrames;
            while (true) {
                Decoded item;
                {
                    std::unique_lock lock(shared.mutex);
                    // Only a picture within reach of the encoder is taken, which keeps the frames
                    // waiting for it few.
                    shared.decodedReady.wait(lock, [&] {
                        return shared.stop || (shared.decoded.empty() && shared.decodingDone)
                               || (!shared.decoded.empty() && shared.decoded.front().index < shared.consumed + window);
                    });
                    if (shared.stop || shared.decoded.empty())
                        return;
                    item = std::move(shared.decoded.front());
                    shared.decoded.pop_front();
                    shared.roomToDecode.notify_one();
                }
                // Counted until the frame drawn from it is handed on.
                const std::size_t itemBytes = bytesOf(item.pictures);
                FramePtr frame;
                const AVFrame* source = item.pictures.screen.frame.get();
                const bool unchanged = renderer.drawsScreenUnchangedAt(item.time);
                // Drawing can go into a copy of the decoded picture itself.
                const bool inPlace = source->width == canvasWidth && source->height == canvasHeight
                                     && passesThrough(source, job.target) && BoxBlender::fits(source);
                if (unchanged && passesThrough(source, job.target)) {
                    frame = asTarget(FramePtr(av_frame_clone(source)));
                } else if (unchanged) {
                    const auto began = Clock::now();
                    frame = converter.direct(source, job.target);
                    shared.convertNs += since(began);
                } else if (inPlace && renderer.drawsOnlyPointerAt(item.time)) {
                    // Only the pointer and its ripples are drawn: they go into the decoded picture
                    // itself, and only the pixels around them are converted.
                    auto began = Clock::now();
                    const render::PointerLayer::Layers layers = renderer.pointerLayersAt(item.time);
                    shared.composeNs += since(began);
                    began = Clock::now();
                    frame = withPointer(boxes.copied(source), layers);
                    shared.convertNs += since(began);
                } else if (std::optional<render::CursorRenderer::ZoomedScreen> zoomed;
                           inPlace && (zoomed = renderer.zoomedScreenAt(item.time))) {
                    // The zoomed screen with only the pointer over it: magnified and smeared on
                    // the decoded planes, the pointer laid in as above.
                    auto began = Clock::now();
                    frame = zoomedFrames.drawn(source, *zoomed);
                    const render::PointerLayer::Layers layers = renderer.pointerLayersAt(item.time);
                    shared.composeNs += since(began);
                    began = Clock::now();
                    frame = withPointer(std::move(frame), layers);
                    shared.convertNs += since(began);
                } else if (CanvasFrames::fits(source, renderer, item.time, job.target.width, job.target.height, job.target.format)) {
                    // The screen still on the canvas: drawn in the output's YUV, only its edges and the pointer in BGRA.
                    const auto began = Clock::now();
                    frame = canvasFrames.drawn(source, renderer, item.time, boxes);
                    if (frame)
                        Converter::tag(frame.get(), job.target);
                    shared.composeNs += since(began);
                } else {
                    auto began = Clock::now();
                    const render::Image canvas = drawing.draw(renderer, item.pictures, item.time);
                    if (canvas.empty()) {
                        shared.failWith("there was not enough memory for a frame.");
                        return;
                    }
                    shared.composeNs += since(began);
                    began = Clock::now();
                    frame = converter.toTarget(canvas, canvasWidth, canvasHeight, job.target);
                    shared.convertNs += since(began);
                }
                if (!frame) {
                    shared.failWith("there was not enough memory for a frame.");
                    return;
                }
                shared.hold(bytesOf(frame.get()));
                const long long index = item.index;
                item = {};
                shared.release(itemBytes);
                std::lock_guard lock(shared.mutex);
                shared.finished.emplace(index, std::move(frame));
                shared.frameFinished.notify_one();
            }
        }, failed); });
    }

    std::thread consumer([&] {
        runCaught("Writing the export", [&] {
            for (long long next = 0; next < job.count; ++next) {
                FramePtr frame;
                {
                    std::unique_lock lock(shared.mutex);
                    shared.frameFinished.wait(lock, [&] { return shared.stop || shared.finished.count(next) > 0; });
                    if (shared.stop)
                        break;
                    auto found = shared.finished.find(next);
                    frame = std::move(found->second);
                    shared.finished.erase(found);
                }
                const auto began = Clock::now();
                std::string problem = consume(frame.get(), next);
                shared.encodeNs += since(began);
                const std::size_t frameBytes = bytesOf(frame.get());
                frame.reset();
                shared.release(frameBytes);
                if (!problem.empty()) {
                    shared.failWith(std::move(problem));
                    break;
                }
                std::lock_guard lock(shared.mutex);
                shared.consumed = next + 1;
                // One more decoded picture may be within reach now.
                shared.decodedReady.notify_one();
            }
        }, failed);
        std::lock_guard lock(shared.mutex);
        shared.consumerDone = true;
        shared.consumerEnded.notify_all();
    });

    bool cancelled = false;
    {
        std::unique_lock lock(shared.mutex);
        while (!shared.consumerDone) {
            shared.consumerEnded.wait_for(lock, std::chrono::milliseconds(50));
            const long long done = shared.consumed;
            lock.unlock();
            tick(done);
            lock.lock();
            if (cancel.load() && !shared.stop) {
                cancelled = true;
                shared.stop = true;
                shared.wakeEveryone();
            }
        }
        shared.stop = true;
        shared.wakeEveryone();
    }
    consumer.join();
    for (auto& w : workers)
        w.join();
    decoder.join();

    FrameRun run;
    run.times = {shared.decodeNs / 1e9, shared.composeNs / 1e9, shared.convertNs / 1e9, shared.encodeNs / 1e9};
    run.peakHeldBytes = shared.peakHeld;
    run.poolBytes = framePool->bytes();
    if (shared.failure) {
        run.kind = FrameRun::Kind::failed;
        run.message = *shared.failure;
    } else if (cancelled || shared.consumed < job.count) {
        run.kind = FrameRun::Kind::cancelled;
    }
    return run;
}

} // namespace qc::media
