#pragma once

#include "base/Result.h"
#include "platform/screen/CaptureTarget.h"
#include "platform/screen/FrameSink.h"

#include <memory>
#include <optional>
#include <string>

namespace qc::screen {

struct SourceOptions {
    CaptureTarget target;
    // The part of the display or window to record, relative to its top-left corner; absent
    // for all of it.
    std::optional<x11::Rect> crop;
    // The picture size wanted; a display recording grabs exactly this much from the crop's
    // corner, a window recording grabs the window as it is (the encoder scales).
    int width = 0;
    int height = 0;
    double maxRate = 60;
    int buffers = 6; // pictures that may be held by the sink and its queue at once
};

// Takes pictures of the X screen with MIT-SHM on a thread of its own, at most `maxRate` a
// second and only when the DAMAGE extension says the recorded content changed, and hands them
// to a sink. Windows are read through the Composite extension, so what covers them does not
// show; windows kept out of a display recording are replaced by what lies beneath them, and
// their own drawing is no change of the recorded content.
class ScreenSource {
public:
    // Checks the target and the server's extensions and starts capturing. The error is a
    // sentence for the user.
    static Result<std::unique_ptr<ScreenSource>, std::string> start(const SourceOptions& options, FrameSink& sink);
    ~ScreenSource(); // stops
    ScreenSource(const ScreenSource&) = delete;
    ScreenSource& operator=(const ScreenSource&) = delete;

    // Ends the capture and waits for the capture thread; the sink hears nothing afterwards.
    // Any thread but the capture thread.
    void stop();

    struct Impl;

private:
    explicit ScreenSource(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::screen
