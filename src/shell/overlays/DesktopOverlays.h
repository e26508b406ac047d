#pragma once

#include "session/take/TakeEngines.h"

#include <memory>

namespace qc {

class Countdown;
class RecordingFrame;
class RegionPicker;
class WindowPicker;

// The take's on-screen tools as the desktop shows them: the area and window pickers, the
// recording frame and the countdown. The window side makes one and hands it to the session
// model, which stays free of widgets. Main thread only.
class DesktopOverlays : public TakeOverlays {
public:
    DesktopOverlays();
    ~DesktopOverlays() override;

    QCoro::Task<bool> countdown(int seconds) override;

    void showRegionPicker(const std::optional<QRectF>& region) override;
    void hideRegionPicker() override;
    bool regionPickerShowing() const override;
    void setRegionPickerRegion(const std::optional<QRectF>& region) override;
    void setRegionPickerRatio(std::string_view ratio) override;
    void setRegionHandlers(std::function<void(std::optional<QRectF>)> changed,
                           std::function<void()> unlocked) override;

    void showWindowPicker(const std::vector<x11::WindowInfo>& windows) override;
    void updateWindowPicker(const std::vector<x11::WindowInfo>& windows) override;
    void hideWindowPicker() override;
    void setWindowPickHandler(std::function<void(const x11::WindowInfo&)> picked) override;

    void showRecordingFrame(const FrameTarget& target, bool dimOutside) override;
    void hideRecordingFrame() override;

private:
    std::unique_ptr<RegionPicker> region_;
    std::unique_ptr<WindowPicker> windows_;
    std::unique_ptr<RecordingFrame> frame_;
    std::unique_ptr<Countdown> countdown_;
};

} // namespace qc
