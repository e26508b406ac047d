#pragma once

#include "base/Result.h"
#include "capture/screen/RecorderError.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraFrame.h"
#include "platform/camera/CameraSource.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qc {

// Records the webcam of one take into "camera.mov": H.264 at the camera's own size (an odd side
// is padded by one repeated edge row or column, which the encoder needs), 4 bits per pixel a
// second, every picture at its capture time on the host clock, the movie's zero at the first
// picture. The movie is made when the first picture arrives, so it has the camera's size.
// Pictures are handled on the camera's thread; one recorder serves one take.
class CameraRecorder {
public:
    explicit CameraRecorder(std::filesystem::path outputURL);
    ~CameraRecorder(); // a take still running is stopped and finished
    CameraRecorder(const CameraRecorder&) = delete;
    CameraRecorder& operator=(const CameraRecorder&) = delete;

    // Called with every picture that is handled (not while paused or after stop), on the
    // camera's thread; it must not block. Set before `start`.
    std::function<void(const camera::CameraFrame&)> frameObserver;
    // Called once, on the camera's thread, with the host-clock time of the first picture written,
    // as soon as it is; it must not block. Set before `start`.
    std::function<void(double)> firstFrameObserver;

    using BeforeRunning = std::function<void(const std::shared_ptr<camera::CameraSource>&)>;

    // Opens `device` and starts recording it. `beforeRunning` is called once, on the calling
    // thread, with the opened camera before it streams, so the preview can show the
    // recording's own camera. Fails with the camera's sentence. Main thread.
    Result<void, RecorderError> start(const camera::CameraDevice& device, const BeforeRunning& beforeRunning);
    // The same with a camera opened elsewhere: it is started if it does not run yet, and
    // stopped at stop.
    Result<void, RecorderError> start(std::shared_ptr<camera::CameraSource> source, const BeforeRunning& beforeRunning);

    // While paused, pictures are ignored: neither observed, written nor counted. Returns at
    // once. Any thread.
    void setPaused(bool paused);

    // Ends the take and finishes the movie. Returns the host-clock time (seconds) of the first
    // picture written, or nothing when none was written (then no file is left) or the movie
    // could not be finished. Call once. Blocks while the encoder drains; call it off the main
    // thread.
    std::optional<double> stop();

    // The cameras the application offers, in the system's order. Any thread.
    static std::vector<camera::CameraDevice> availableDevices();

    // The movie's size for a camera picture (each side rounded up to even) and its average
    // bit rate for the picture's own size.
    static std::pair<int, int> movieSize(int width, int height);
    static std::int64_t averageBitRate(int width, int height);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace qc
