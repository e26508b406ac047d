/*
 * Turns a camera's pictures into a movie: start hooks Impl::frame onto a source, pictures that
 * pass its checks are padded to even sides where needed and appended at their own times, and stop
 * closes the movie. The first accepted picture creates the writer, and a later one tries again if
 * that fails. One mutex guards the state that frame shares with setPaused and stop. The order is
 * start, optional pauses, then stop, which the destructor runs if a started take was left open.
 */
#include "capture/camera/CameraRecorder.h"

#include "base/log/Log.h"
#include "platform/camera/V4l2Camera.h"
#include "platform/movie/MovieWriter.h"

#include <cstring>
#include <mutex>
#include <string>

namespace qc {

namespace {

// Cameras deliver 30 pictures a second or fewer; the encoder is told so, and the last picture
// lasts that long.
constexpr int kCameraFrameRate = 30;

// A copy of the picture at the movie's even size, the last column and row repeated into the
// padding, so the encoder's 4:2:0 chroma sees the picture's own edge instead of black.
camera::CameraFrame padded(const camera::CameraFrame& frame, int width, int height)
{
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4);
    const int stride = width * 4;
    for (int y = 0; y < height; ++y) {
        // Clamping the row repeats the last one: a 641x481 picture becomes 642x482, where row 481
        // is read from row 480 and column 641 from column 640. The target must be at least as wide
        // as the picture, since whole source rows are copied.
        const std::uint8_t* src = frame.data + static_cast<std::ptrdiff_t>(std::min(y, frame.height - 1)) * frame.stride;
        std::uint8_t* dst = pixels->data() + static_cast<std::ptrdiff_t>(y) * stride;
        std::memcpy(dst, src, static_cast<std::size_t>(frame.width) * 4);
        for (int x = frame.width; x < width; ++x)
            std::memcpy(dst + x * 4, src + (frame.width - 1) * 4, 4);
    }
    camera::CameraFrame out = frame;
    out.data = pixels->data();
    out.stride = stride;
    out.width = width;
    out.height = height;
    // Moving the shared pointer leaves the buffer where it is, so out.data stays valid for as long
    // as a copy of owner lives.
    out.owner = std::move(pixels);
    return out;
}

} // namespace

struct CameraRecorder::Impl {
    std::filesystem::path outputURL;
    // Used to reach the observers; it stays valid because the recorder can be neither copied nor
    // moved.
    CameraRecorder* owner = nullptr;
    std::shared_ptr<camera::CameraSource> source;
    bool stopSourceAtEnd = false;
    int observerId = 0;
    bool finished = false; // stop has run

    // Everything below is shared between the camera's thread and the callers of setPaused and
    // stop, and is touched only under the lock.
    std::mutex mutex;
    std::unique_ptr<movie::MovieWriter> writer;
    std::optional<double> firstFrameTime;
    std::optional<double> lastFrameTime;
    // The camera's size before padding, compared with each later picture.
    std::pair<int, int> frameSize{0, 0};
    bool stopped = false;
    bool paused = false;
    long long appended = 0;
    long long dropped = 0;
    bool loggedFailure = false;
    bool loggedStartFailure = false;

    void frame(const camera::CameraFrame& frame);
    bool openWriter(const camera::CameraFrame& frame);
};

bool CameraRecorder::Impl::openWriter(const camera::CameraFrame& frame)
{
    const auto [width, height] = movieSize(frame.width, frame.height);
    movie::MovieSettings settings;
    settings.video = {width, height, averageBitRate(frame.width, frame.height), kCameraFrameRate};
    // As the screen's movie: a crash loses under a second of the webcam.
    settings.fragmentSeconds = movie::MovieSettings{}.fragmentSeconds;
    auto created = movie::MovieWriter::create(outputURL, settings);
    if (!created) {
        // Tried again with the next picture, but said once: a camera delivers 30 a second.
        if (!loggedStartFailure) {
            loggedStartFailure = true;
            Log::write("camera: writer failed to start: " + created.error().message);
        }
        return false;
    }
    writer = std::move(*created);
    Log::write("camera: first frame " + std::to_string(frame.width) + "\u00d7" + std::to_string(frame.height));
    writer->startSession(frame.time);
    frameSize = {frame.width, frame.height};
    firstFrameTime = frame.time;
    // The mutex is held here and in frameObserver, so neither observer may call setPaused or stop,
    // which lock it too.
    if (owner->firstFrameObserver)
        owner->firstFrameObserver(frame.time);
    return true;
}

void CameraRecorder::Impl::frame(const camera::CameraFrame& frame)
{
    std::lock_guard lock(mutex);
    if (stopped || paused || !frame.data || frame.width < 1 || frame.height < 1)
        return;
    if (owner->frameObserver)
        owner->frameObserver(frame);
    if (!writer && !openWriter(frame))
        return;
    // The movie's size is fixed by its first picture and its times must rise strictly, so a
    // resized, repeated or late picture is dropped. lastFrameTime moves only on a successful
    // append, so a dropped picture doesn't affect the next comparison.
    if (writer->failed() || !writer->videoReady() || (lastFrameTime && frame.time <= *lastFrameTime)
        || frameSize != std::pair{frame.width, frame.height}) {
        ++dropped;
        return;
    }
    const auto [width, height] = movieSize(frame.width, frame.height);
    const bool even = width == frame.width && height == frame.height;
    movie::VideoFrame picture{nullptr, 0, 0, 0, movie::PixelFormat::bgrx, nullptr};
    const camera::CameraFrame& source = even ? frame : padded(frame, width, height);
    picture.data = source.data;
    picture.stride = source.stride;
    picture.width = source.width;
    picture.height = source.height;
    // Hands the pixels' owner on with the picture, because a padded buffer would otherwise die
    // when this function returns.
    picture.owner = source.owner;
    if (writer->appendVideo(std::move(picture), frame.time)) {
        ++appended;
        lastFrameTime = frame.time;
    } else if (!loggedFailure) {
        loggedFailure = true;
        const std::string why = writer->failure();
        Log::write("camera: append failed: " + (why.empty() ? std::string("nil") : why) + " (status "
                   + (writer->failed() ? "failed" : "writing") + ")");
    }
}

CameraRecorder::CameraRecorder(std::filesystem::path outputURL) : impl_(std::make_unique<Impl>())
{
    impl_->outputURL = std::move(outputURL);
    impl_->owner = this;
}

CameraRecorder::~CameraRecorder()
{
    // The source is null when start never ran or failed, so there is nothing to stop then.
    if (impl_->source && !impl_->finished)
        stop();
}

Result<void, RecorderError> CameraRecorder::start(const camera::CameraDevice& device, const BeforeRunning& beforeRunning)
{
    auto opened = camera::V4l2Camera::open(device);
    if (!opened)
        return fail(RecorderError::captureFailed(opened.error().message));
    return start(std::shared_ptr<camera::CameraSource>(std::move(*opened)), beforeRunning);
}

Result<void, RecorderError> CameraRecorder::start(std::shared_ptr<camera::CameraSource> source,
                                                  const BeforeRunning& beforeRunning)
{
    Impl* d = impl_.get();
    d->source = std::move(source);
    // Registered before the source starts, so the first picture isn't missed. The lambda holds a
    // bare pointer to Impl, which is why stop has to remove it before Impl goes.
    d->observerId = d->source->addObserver([d](const camera::CameraFrame& f) { d->frame(f); });
    if (beforeRunning)
        beforeRunning(d->source);
    Log::write("camera: starting " + d->source->name());
    if (auto started = d->source->start(); !started) {
        // Undoes the registration and forgets the source, so the destructor won't run stop for a
        // take that never began.
        d->source->removeObserver(d->observerId);
        d->source.reset();
        return fail(RecorderError::captureFailed(started.error()));
    }
    d->stopSourceAtEnd = true;
    return {};
}

void CameraRecorder::setPaused(bool paused)
{
    std::lock_guard lock(impl_->mutex);
    impl_->paused = paused;
}

std::optional<double> CameraRecorder::stop()
{
    Impl& d = *impl_;
    {
        // The lock is released before the source is called below, so a camera thread waiting in
        // frame can get in, see stopped and leave.
        std::lock_guard lock(d.mutex);
        if (d.finished)
            return std::nullopt;
        d.finished = true;
        // No picture handled after this reaches the movie; the counts logged are these.
        d.stopped = true;
    }
    if (d.source) {
        d.source->removeObserver(d.observerId);
        // The preview may still hold the camera; stopped, it leaves the device to the next user.
        if (d.stopSourceAtEnd)
            d.source->stop();
    }
    std::unique_ptr<movie::MovieWriter> writer;
    std::optional<double> first, last;
    long long appended = 0, dropped = 0;
    {
        std::lock_guard lock(d.mutex);
        // The writer is taken out under the lock but finished outside it, so setPaused doesn't
        // wait while the encoder drains.
        writer = std::move(d.writer);
        first = d.firstFrameTime;
        last = d.lastFrameTime;
        appended = d.appended;
        dropped = d.dropped;
    }
    if (!writer || !first) {
        Log::write("camera: stopped without any frames");
        return std::nullopt;
    }
    // If a writer was opened but no picture was appended, the movie ends at its own start time.
    auto done = writer->finish(last.value_or(*first));
    const std::string counts = ", " + std::to_string(appended) + " frames written, " + std::to_string(dropped) + " dropped";
    if (!done) {
        Log::write("camera: finished FAILED " + done.error().message + counts);
        return std::nullopt;
    }
    Log::write("camera: finished OK" + counts);
    return first;
}

std::vector<camera::CameraDevice> CameraRecorder::availableDevices() { return camera::listCameras(); }

std::pair<int, int> CameraRecorder::movieSize(int width, int height) { return {width + width % 2, height + height % 2}; }

std::int64_t CameraRecorder::averageBitRate(int width, int height)
{
    // Widened before multiplying so that large sizes don't overflow int; 1280x720 gives 3,686,400
    // bits a second.
    return static_cast<std::int64_t>(width) * height * 4;
}

} // namespace qc
