#pragma once

#include "base/Result.h"
#include "capture/screen/RecorderError.h"
#include "model/look/PixelSize.h"
#include "platform/screen/CaptureTarget.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// Writes the picture of one take, with the system sound and the microphone, into
// "screen.mov". A screen source and up to two sound streams deliver on their own threads; the
// recorder decides piece by piece what reaches the movie, whose encoders run on a thread of
// their own. All times are host-clock seconds. One recorder serves one take.
class ScreenRecorder {
public:
    // `fragmentSeconds`: the length of each complete piece of the movie on disk, about how much
    // of the take a crash or a write failure loses (the movie writer's own length unless given).
    explicit ScreenRecorder(std::optional<double> fragmentSeconds = std::nullopt);
    ~ScreenRecorder(); // a take still running is cut off without finishing the file
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    // Opens the movie and starts capturing `filter`: `pixelSize` is the picture in pixels
    // (each side truncated, then rounded down to even), `sourceRect` the part of the display
    // or window to record (relative to its top-left corner; absent for all of it),
    // `microphoneID` the input's sound-server name (absent: the default input). Nothing is
    // written before the first changed picture. On failure nothing is left open or on disk.
    // Blocks for a moment; call it off the main thread.
    Result<void, RecorderError> start(const screen::CaptureTarget& target, PixelSize pixelSize,
                                      const std::filesystem::path& outputURL, std::optional<x11::Rect> sourceRect,
                                      bool systemAudio, bool microphone,
                                      std::optional<std::string> microphoneID = std::nullopt);

    // Return at once; they take effect in order with what the sources deliver. Any thread.
    void pause();
    void resume();

    // Ends the take: the last picture is repeated at the stop instant and the movie finished.
    // Returns the host-clock time of the first picture written. Blocks; call it off the main
    // thread, and never from `onUnexpectedStop`.
    Result<double, RecorderError> stop();

    // The sound tracks written, in track order: "system" then "mic", each when asked for.
    // Valid once `start` has returned. Any thread.
    std::vector<std::string> audioTracks() const;

    // Called once, on a capture thread, when the take cannot go on while no stop is under way:
    // the capture ended by itself (the display went away, the window closed, the sound server
    // dropped a stream: `captureEnded`) or the movie could not be written (a full disk, a lost
    // folder: `writerFailed`). The handler must hop to its own thread before doing anything
    // that waits. Any thread.
    void setOnUnexpectedStop(std::function<void(const RecorderError&)> handler);

    // Called once, on a capture thread, with the host-clock time of the first picture written,
    // the zero of the take's clock, as soon as it is known. Set before `start`. Any thread.
    void setOnFirstFrame(std::function<void(double)> handler);

    // The movie's size for a pixel size, and its average video bit rate: 4.8 bits per pixel
    // per second (60 frames at 0.08).
    static std::pair<int, int> frameSize(PixelSize pixelSize);
    static std::int64_t averageBitRate(int width, int height);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace qc
