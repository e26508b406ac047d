// The capture bar's area menu (exact sizes and shapes) and its menu that resizes the window
// chosen for a window take.
#include "session/model/AppModel.h"

#include "base/log/Log.h"
#include "session/take/WindowLookups.h"
#include "capture/ratio/WindowResizer.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace qc {
namespace {

// "1918 × 1080": whole pixels, each rounded down to even.
std::string sizeText(QSizeF size)
{
    // Clearing the lowest bit makes the number even: 1919.7 is floored to 1919, then becomes 1918.
    const auto even = [](double v) { return static_cast<long>(std::floor(v)) & ~1L; };
    return std::to_string(even(size.width())) + " × " + std::to_string(even(size.height()));
}

} // namespace

// Tries the area's display, then the selected one, then the primary one. The list is a parameter
// so that a caller with a fresh listing need not rely on displays_.
std::optional<x11::DisplayInfo> AppModel::areaScreen(const std::vector<x11::DisplayInfo>& displays) const
{
    if (region_) {
        // screenFrame gives back a rectangle, so the display is found again by comparing frames;
        // of two displays with equal frames, the first listed wins.
        if (auto frame = screenFrame(*region_, displays))
            for (const auto& d : displays)
                if (toRectF(d.frame) == *frame)
                    return d;
    }
    for (const auto& d : displays)
        if (selectedDisplayID_ && d.id == *selectedDisplayID_)
            return d;
    for (const auto& d : displays)
        if (d.primary)
            return d;
    return std::nullopt;
}

void AppModel::setAreaSize(QSizeF pixels)
{
    if (!phase_.is(Phase::Kind::idle))
        return;
    auto listed = engines_.content->list();
    if (!listed)
        return;
    const auto screen = areaScreen(listed->displays);
    if (!screen)
        return;
    // One pixel per point on X11.
    const QRectF bounds = toRectF(screen->frame);
    // An existing area keeps its centre when its size changes; without one, the display's centre
    // is used.
    const QPointF centre = region_ ? region_->center() : bounds.center();
    const QRectF target = CaptureRatio::placed(pixels, centre, bounds);
    // Looks for the first ratio that lists this size as standard and switches to it. A size no
    // ratio lists leaves the ratio as it is.
    for (CaptureRatio ratio : CaptureRatio::allCases()) {
        bool standard = false;
        for (const auto& size : ratio.standardSizes())
            standard = standard || size.pixels == pixels;
        if (!standard)
            continue;
        if (ratio != captureRatio_) {
            // Set before the ratio, because setCaptureRatio reshapes whatever region_ holds;
            // otherwise it would work on the old area.
            setRegion(target);
            setCaptureRatio(ratio);
        }
        break;
    }
    if (captureMode_ != CaptureMode::area)
        setCaptureMode(CaptureMode::area);
    // Set again, since the ratio change may have reshaped the area; the exact size asked for has
    // the last word.
    setRegion(target);
    if (engines_.overlays->regionPickerShowing())
        engines_.overlays->setRegionPickerRegion(region_);
    else
        pickRegion();
}

void AppModel::setAreaRatio(CaptureRatio ratio)
{
    if (!phase_.is(Phase::Kind::idle))
        return;
    setCaptureRatio(ratio);
    pickRegion();
}

void AppModel::resizeSelectedWindow(std::optional<CaptureRatio> ratio, std::optional<QSizeF> pixels)
{
    if (!phase_.is(Phase::Kind::idle) || !selectedWindowID_)
        return;
    // Points into windows_, so that list must not be refreshed while `window` is in use; the
    // refresh is queued at the end.
    const x11::WindowInfo* window = nullptr;
    for (const auto& w : windows_)
        if (w.id == *selectedWindowID_)
            window = &w;
    if (window == nullptr || window->pid == 0)
        return;
    // Prefers the frame as it is now, because the listed one is stale if the window has moved
    // since.
    const QRectF current = engines_.content->windowFrame(window->id).value_or(toRectF(window->frame));
    // The display the window overlaps widest (the width of the overlap decides).
    const x11::DisplayInfo* screen = nullptr;
    // Starting below zero lets the first display win even when the window overlaps none. On a tie
    // the earlier display stays.
    double widest = -1;
    for (const auto& d : displays_) {
        const QRectF shared = toRectF(d.frame).intersected(current);
        const double width = shared.isEmpty() ? 0.0 : shared.width();
        if (width > widest) {
            screen = &d;
            widest = width;
        }
    }
    if (screen == nullptr)
        return;
    const QRectF visible = toRectF(screen->frame);
    // Stays the current size when there are no pixels and the ratio has no fixed aspect.
    QSizeF wanted = current.size();
    if (pixels) {
        wanted = *pixels;
    } else if (ratio && ratio->aspect()) {
        const double a = *ratio->aspect();
        // Keeps the width and derives the height, then shrinks to fit the display. For 9:16, a
        // window 1200 wide on a 1920 by 1080 display would need a height of 2133, so it becomes
        // 607.5 by 1080.
        double w = current.width();
        double h = w / a;
        if (h > visible.height()) {
            h = visible.height();
            w = a * h;
        }
        if (w > visible.width()) {
            w = visible.width();
            h = w / a;
        }
        wanted = QSizeF(w, h);
    }
    // The centre is computed from the current top edge, so the window grows or shrinks downwards
    // and evenly to both sides: top 100 and height 600 ask for a centre at 400.
    const QRectF target =
        CaptureRatio::placed(wanted, QPointF(current.center().x(), current.top() + wanted.height() / 2), visible);
    auto resized = WindowResizer::resize(window->pid, window->id, current, target);
    if (!resized) {
        if (resized.error() == WindowResizer::Failure::notTrusted)
            setError("Resizing other apps' windows needs a connection to the X display, which Quellcast doesn't "
                     "have.");
        else
            setError("Couldn't resize that window: the app doesn't allow it.");
    } else {
        const QRectF actual = *resized;
        Log::write("window resize: asked " + sizeText(target.size()) + ", got " + sizeText(actual.size()));
        // Differences under one pixel pass, as when 607.5 was asked for and 607 came back. Success
        // also clears an earlier error.
        if (std::abs(actual.width() - target.width()) >= 1 || std::abs(actual.height() - target.height()) >= 1) {
            const std::string app = window->appName.empty() ? "The app" : window->appName;
            setError(app + " sized its window to " + sizeText(actual.size()) + " instead of "
                     + sizeText(target.size()) + " (some apps size in steps or have a minimum or maximum size).");
        } else {
            setError(std::nullopt);
        }
    }
    // Runs after failures too, on a later turn of the event loop.
    QPointer<AppModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->refreshDisplays();
    });
}

} // namespace qc
