/*
 * Passes the session's overlay calls on to four tools that the constructor builds at once and this
 * object owns. What is on screen and which area is chosen are therefore kept by the tools, with no
 * copy here. Choices made by the user travel the other way, through the callbacks stored in the
 * two pickers. Two calls translate their argument first: the ratio text and the frame target.
 */
#include "shell/overlays/DesktopOverlays.h"

#include "captureui/countdown/Countdown.h"
#include "captureui/frame/RecordingFrame.h"
#include "captureui/region/RegionPicker.h"
#include "captureui/windowpick/WindowPicker.h"

namespace qc {

DesktopOverlays::DesktopOverlays()
    : region_(std::make_unique<RegionPicker>()),
      windows_(std::make_unique<WindowPicker>()),
      frame_(std::make_unique<RecordingFrame>()),
      countdown_(std::make_unique<Countdown>())
{
}

// Defined here because unique_ptr needs the complete tool types to delete them, and the header
// merely declares them.
DesktopOverlays::~DesktopOverlays() = default;

QCoro::Task<bool> DesktopOverlays::countdown(int seconds)
{
    co_return co_await countdown_->run(seconds);
}

void DesktopOverlays::showRegionPicker(const std::optional<QRectF>& region)
{
    // Set before showing, so the picker appears with the requested area.
    region_->setRegion(region);
    region_->show();
}

void DesktopOverlays::hideRegionPicker()
{
    region_->hide();
}

bool DesktopOverlays::regionPickerShowing() const
{
    return region_->showing();
}

void DesktopOverlays::setRegionPickerRegion(const std::optional<QRectF>& region)
{
    region_->setRegion(region);
}

void DesktopOverlays::setRegionPickerRatio(std::string_view ratio)
{
    // A ratio this version does not know leaves the area free to take any shape.
    region_->setRatio(CaptureRatio::fromRawValue(ratio).value_or(CaptureRatio::free));
}

// Replaces both handlers together, so a caller changing one must pass the other again.
void DesktopOverlays::setRegionHandlers(std::function<void(std::optional<QRectF>)> changed,
                                        std::function<void()> unlocked)
{
    region_->onChange = std::move(changed);
    region_->onUnlock = std::move(unlocked);
}

void DesktopOverlays::showWindowPicker(const std::vector<x11::WindowInfo>& windows)
{
    windows_->show(windows);
}

void DesktopOverlays::updateWindowPicker(const std::vector<x11::WindowInfo>& windows)
{
    windows_->update(windows);
}

void DesktopOverlays::hideWindowPicker()
{
    windows_->hide();
}

void DesktopOverlays::setWindowPickHandler(std::function<void(const x11::WindowInfo&)> picked)
{
    windows_->onPick = std::move(picked);
}

void DesktopOverlays::showRecordingFrame(const FrameTarget& target, bool dimOutside)
{
    // An area is given by its rectangle, a window or display by its id. A new kind needs its own
    // case, or no frame is shown for it.
    switch (target.kind) {
    case FrameTarget::Kind::area:
        frame_->show(RecordingFrame::Area{target.area}, dimOutside);
        break;
    case FrameTarget::Kind::window:
        frame_->show(RecordingFrame::Window{target.id}, dimOutside);
        break;
    case FrameTarget::Kind::display:
        frame_->show(RecordingFrame::Display{target.id}, dimOutside);
        break;
    }
}

void DesktopOverlays::hideRecordingFrame()
{
    frame_->hide();
}

} // namespace qc
