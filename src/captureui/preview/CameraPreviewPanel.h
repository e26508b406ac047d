#pragma once

#include "platform/camera/CameraSource.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace qc {

class InputMonitor;
class PreviewWindow;
class SettingsStore;

// Shows the webcam live in a small floating window before and during a take, and warns over
// the picture while the input monitor finds the camera black. The camera belongs to somebody
// else (the preview's own camera, or the recorder's during a take); the panel only watches it.
// The window is 320 × 180 at the bottom right of the main screen the first time, keeps 16:9
// and at least 160 × 90, and is put back where the user left it, across launches. It belongs
// to this process, so the screen recorder leaves it out of recordings. Main thread only.
class CameraPreviewPanel {
public:
    static constexpr int kMargin = 24;

    CameraPreviewPanel();
    // With the settings store that remembers the window's frame (tests use their own).
    explicit CameraPreviewPanel(SettingsStore& store);
    ~CameraPreviewPanel();
    CameraPreviewPanel(const CameraPreviewPanel&) = delete;
    CameraPreviewPanel& operator=(const CameraPreviewPanel&) = delete;

    // Shows `source`, creating the window the first time; an open window keeps its place, size
    // and flip, switches to `source` and comes to the front.
    void show(std::shared_ptr<camera::CameraSource> source);
    // Removes the window; nothing happens when none is open. Does not call `onClose`.
    void close();

    // Whether the picture is flipped left to right (the banner never is). Default true; a
    // change applies to the open window at once.
    bool mirrored() const { return mirrored_; }
    void setMirrored(bool mirrored);
    // The source of the black-picture verdict; without one the banner never shows. Set before
    // `show`.
    void setMonitor(InputMonitor* monitor) { monitor_ = monitor; }
    // Called after the user closed the window.
    std::function<void()> onClose;

    // The open window, or null.
    PreviewWindow* window() const;

    // Where the window appears the first time on a screen whose free area is `available`
    // (none: no screen, taken as 1280 × 800 at the origin).
    static QRect defaultFrame(std::optional<QRect> available);

private:
    QRect startingFrame() const;
    void remember();

    SettingsStore& store_;
    QPointer<PreviewWindow> window_;
    QPointer<QTimer> saveTimer_;
    InputMonitor* monitor_ = nullptr;
    bool mirrored_ = true;
};

} // namespace qc
