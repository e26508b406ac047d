/*
 * Fills the input-check and overlay interfaces with calls that do nothing, so a take can run
 * without either. Queries give fixed answers and handlers are dropped, so no event ever comes back
 * from here.
 */
#pragma once

#include "session/take/TakeEngines.h"

namespace qc {

// Stand-ins used until the input monitor and the take overlays are joined: every input taken
// as working, and overlays that show nothing (the countdown only waits its seconds).
class NoInputChecks : public InputChecks {
public:
    bool cameraBlack() const override { return false; }
    bool micSeemsDead() const override { return false; }
    void monitorMic(bool, const std::optional<std::string>&, bool) override {}
    // Not stored, so a caller must not wait for the microphone to be reported as heard.
    void setOnHeard(std::function<void()>) override {}
    void showCameraPreview(const InputDevice&, bool) override {}
    void closeCameraPreview() override {}
    // The shared pointer is released on return; no hold on the recorder's stream remains.
    void watchRecorderCamera(std::shared_ptr<camera::CameraSource>, bool, bool) override {}
    void setOnPreviewClosed(std::function<void()>) override {}
};

class NoOverlays : public TakeOverlays {
public:
    // The one call here that takes time.
    QCoro::Task<bool> countdown(int seconds) override;
    void showRegionPicker(const std::optional<QRectF>&) override {}
    void hideRegionPicker() override {}
    // Stays false even after showRegionPicker.
    bool regionPickerShowing() const override { return false; }
    void setRegionPickerRegion(const std::optional<QRectF>&) override {}
    void setRegionPickerRatio(std::string_view) override {}
    // Neither handler is kept, so no area can be chosen through these overlays.
    void setRegionHandlers(std::function<void(std::optional<QRectF>)>, std::function<void()>) override {}
    void showWindowPicker(const std::vector<x11::WindowInfo>&) override {}
    void updateWindowPicker(const std::vector<x11::WindowInfo>&) override {}
    void hideWindowPicker() override {}
    void setWindowPickHandler(std::function<void(const x11::WindowInfo&)>) override {}
    void showRecordingFrame(const FrameTarget&, bool) override {}
    void hideRecordingFrame() override {}
};

} // namespace qc
