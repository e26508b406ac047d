/*
 * Turns the user's choice of a display, a window or an area into a take target: what to capture,
 * its rectangle on the desktop, the crop inside the source and the frame to outline. resolveTarget
 * picks a path by mode, and each path gives either a target or a failure with a sentence and a
 * next step. Window paths ask the source for the live frame and leave a callback that asks again
 * during the take. The pixel size is set at the end, in one place for all paths.
 */
#include "session/take/TakeTarget.h"

#include "base/log/Log.h"
#include "session/take/WindowLookups.h"

#include <cmath>
#include <sstream>

namespace qc {
namespace {

const char* const noArea = "Select the area to record first.";

std::string text(const QRectF& r)
{
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    return out.str();
}

x11::Rect toRect(const QRectF& r)
{
    // Rounds to the nearest whole number; a plain cast would turn 99.9 into 99.
    return x11::Rect{int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                     int(std::lround(r.height()))};
}

screen::CaptureTarget displayCapture(const x11::DisplayInfo& display, const TargetRequest& request)
{
    screen::CaptureTarget capture;
    capture.kind = screen::CaptureTarget::Kind::display;
    capture.display = display.frame;
    // A pid of 0 means no process is to be kept out, so the field stays unset.
    if (request.ownPid != 0)
        capture.keepOutProcess = request.ownPid;
    capture.keepIn = request.editorWindows;
    return capture;
}

screen::CaptureTarget windowCapture(std::uint32_t window)
{
    screen::CaptureTarget capture;
    capture.kind = screen::CaptureTarget::Kind::window;
    capture.window = window;
    return capture;
}

const x11::WindowInfo* findWindow(const ShareableContent& content, std::uint32_t id)
{
    // The result points into `content`, so it is valid only while that list lives unchanged.
    for (const auto& w : content.windows)
        if (w.id == id)
            return &w;
    return nullptr;
}

std::variant<TakeTarget, TargetFailure> displayTarget(const TargetRequest& request, const ShareableContent& content)
{
    const x11::DisplayInfo* display = nullptr;
    for (const auto& d : content.displays)
        if (request.selectedDisplayID && d.id == *request.selectedDisplayID)
            display = &d;
    // With no display chosen, or a chosen one no longer listed, the first display is taken; only
    // an empty list fails.
    if (display == nullptr && !content.displays.empty())
        display = &content.displays.front();
    if (display == nullptr)
        return TargetFailure{"No display found.", {}, TargetFailure::Then::nothing};
    TakeTarget target;
    target.capture = displayCapture(*display, request);
    target.captureRect = toRectF(display->frame);
    target.frame = FrameTarget{FrameTarget::Kind::display, {}, display->id};
    return target;
}

std::variant<TakeTarget, TargetFailure> windowTarget(const TargetRequest& request, const ShareableContent& content,
                                                     ContentSource& source)
{
    const x11::WindowInfo* window =
        request.selectedWindowID ? findWindow(content, *request.selectedWindowID) : nullptr;
    if (window == nullptr)
        return TargetFailure{"That window is gone. Pick another one.", {}, TargetFailure::Then::refreshWindows};
    const std::uint32_t id = window->id;
    // The window may have moved since it was listed, so the live frame wins and the listed one is
    // the fallback.
    const auto live = source.windowFrame(id);
    Log::write("window recording: live frame " + (live ? text(*live) : std::string("nil")) + ", listed frame "
               + text(toRectF(window->frame)) + ", scale 1");
    TakeTarget target;
    target.capture = windowCapture(id);
    target.captureRect = live.value_or(toRectF(window->frame));
    target.frame = FrameTarget{FrameTarget::Kind::window, {}, id};
    // `source` is held by reference and must outlive the target; the id is copied, so the callback
    // does not need the listing.
    target.follow = [&source, id] { return source.windowFrame(id); };
    return target;
}

std::variant<TakeTarget, TargetFailure> areaInWindow(const TargetRequest& request, const ShareableContent& content,
                                                     ContentSource& source, const QRectF& region)
{
    const QRectF area = integral(region);
    const bool automatic = request.areaSource.kind == AreaSource::Kind::automaticWindow;
    std::optional<std::uint32_t> number;
    if (automatic) {
        // When no window is found, `number` stays empty and the failure below is returned.
        if (auto found = windowContaining(area, content.windows, request.ownPid))
            number = found->id;
    } else {
        number = request.areaSource.window;
    }
    // Shared by the three checks below; the second text names the area and the window sought.
    const auto fail = [&] {
        return TargetFailure{
            "No window holds the whole area, so nothing was recorded. Put the area inside the window to record.",
            "recording didn't start: no window holds " + text(area) + " (window "
                + (automatic ? std::string("under the area") : std::to_string(request.areaSource.window)) + ")",
            TargetFailure::Then::nothing};
    };
    if (!number)
        return fail();
    const auto frame = source.windowFrame(*number);
    // Half a point of slack absorbs fractional frames: a window whose left edge is 100.4 still
    // holds an area starting at 100, as the edge moves to 99.9, but not one starting at 99.
    if (!frame || !frame->adjusted(-0.5, -0.5, 0.5, 0.5).contains(area))
        return fail();
    // A live frame is not enough: the window must also be in the listing, which supplies the name
    // logged below.
    const x11::WindowInfo* window = findWindow(content, *number);
    if (window == nullptr)
        return fail();
    TakeTarget target;
    target.capture = windowCapture(*number);
    // The crop is relative to the window: an area at (300, 250) in a window at (200, 200) gives
    // (100, 50).
    const QRectF crop = area.translated(-frame->topLeft());
    target.sourceRect = toRect(crop);
    target.captureRect = area;
    target.frame = FrameTarget{FrameTarget::Kind::area, area, 0};
    const std::uint32_t id = *number;
    // Keeps the crop fixed to the window: if that window moves to (500, 400), the area is then at
    // (600, 450). None once the window has no frame.
    target.follow = [&source, id, crop]() -> std::optional<QRectF> {
        if (auto now = source.windowFrame(id))
            return crop.translated(now->topLeft());
        return std::nullopt;
    };
    Log::write("recording window " + std::to_string(id) + " " + window->appName + " crop " + text(crop)
               + " (window " + text(*frame) + ", scale 1)");
    return target;
}

std::variant<TakeTarget, TargetFailure> areaOnScreen(const TargetRequest& request, const ShareableContent& content,
                                                     const QRectF& region)
{
    const x11::DisplayInfo* best = nullptr;
    double bestArea = -1;
    for (const auto& d : content.displays) {
        const QRectF shared = toRectF(d.frame).intersected(region);
        const double area = shared.isEmpty() ? 0.0 : shared.width() * shared.height();
        // The display sharing the most area wins, and a tie keeps the earlier one. Starting from
        // -1 lets a display with no overlap become `best`, so the check after the loop also tests
        // the area.
        if (area > bestArea) {
            best = &d;
            bestArea = area;
        }
    }
    if (best == nullptr || bestArea <= 0)
        return TargetFailure{noArea, {}, TargetFailure::Then::pickRegion};
    TakeTarget target;
    target.capture = displayCapture(*best, request);
    // An area across two displays is cut to the winner. With displays at x 0 to 1920 and 1920 to
    // 3840, an area from 1800 to 2100 shares 120 and 180 points, so the second records 1920 to
    // 2100.
    target.captureRect = integral(toRectF(best->frame).intersected(region));
    // Relative to the display's own corner, so that example starts at x 0.
    target.sourceRect = toRect(target.captureRect.translated(-toRectF(best->frame).topLeft()));
    target.frame = FrameTarget{FrameTarget::Kind::area, target.captureRect, 0};
    return target;
}

} // namespace

std::variant<TakeTarget, TargetFailure> resolveTarget(const TargetRequest& request, const ShareableContent& content,
                                                      ContentSource& source)
{
    // Stands as the answer when area mode has no region or an empty one.
    std::variant<TakeTarget, TargetFailure> result = TargetFailure{noArea, {}, TargetFailure::Then::pickRegion};
    switch (request.mode) {
    case CaptureMode::display:
        result = displayTarget(request, content);
        break;
    case CaptureMode::window:
        result = windowTarget(request, content, source);
        break;
    case CaptureMode::area:
        if (!request.region || request.region->isEmpty())
            break;
        result = request.areaSource.kind == AreaSource::Kind::screen
            ? areaOnScreen(request, content, *request.region)
            : areaInWindow(request, content, source, *request.region);
        break;
    }
    if (auto* target = std::get_if<TakeTarget>(&result)) {
        // X11 has one pixel per point.
        target->pixelSize = PixelSize{target->captureRect.width(), target->captureRect.height()};
    }
    return result;
}

} // namespace qc
