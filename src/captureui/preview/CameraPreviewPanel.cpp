/*
 * Keeps at most one preview window, created when shown and handed the camera source to watch. Each
 * move or resize restarts a single-shot timer that writes the frame to the settings store, and
 * closing writes a frame that is still waiting. The mirror setting lives here as well as in the
 * window, so that a new window starts with it.
 */
#include "captureui/preview/CameraPreviewPanel.h"

#include "capture/monitor/InputMonitor.h"
#include "captureui/preview/PreviewWindow.h"
#include "platform/settings/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace qc {

namespace {

// The window's last frame, as {"x", "y", "width", "height"} in screen pixels.
constexpr const char* kFrameKey = "cameraPanelFrame";
// Moves and resizes come in bursts while the user drags; the frame is written once they settle.
constexpr int kSaveDelayMs = 300;

} // namespace

CameraPreviewPanel::CameraPreviewPanel() : CameraPreviewPanel(SettingsStore::application()) {}

CameraPreviewPanel::CameraPreviewPanel(SettingsStore& store) : store_(store) {}

CameraPreviewPanel::~CameraPreviewPanel() { close(); }

PreviewWindow* CameraPreviewPanel::window() const { return window_.data(); }

// With the fallback area the window starts at x 1280 - 320 - 24 = 936 and y 800 - 180 - 24 = 596.
QRect CameraPreviewPanel::defaultFrame(std::optional<QRect> available)
{
    const QRect area = available.value_or(QRect(0, 0, 1280, 800));
    return {area.x() + area.width() - PreviewWindow::kWidth - kMargin,
            area.y() + area.height() - PreviewWindow::kHeight - kMargin, PreviewWindow::kWidth, PreviewWindow::kHeight};
}

QRect CameraPreviewPanel::startingFrame() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect fallback = defaultFrame(screen ? std::optional(screen->availableGeometry()) : std::nullopt);
    const auto stored = store_.value(kFrameKey);
    if (!stored || !stored->is_object())
        return fallback;
    // Accepts integers only. One missing or fractional number discards the whole stored frame, so
    // a half-valid one is never mixed with defaults.
    auto number = [&](const char* key) {
        const auto it = stored->find(key);
        return it != stored->end() && it->is_number_integer() ? std::optional<int>(it->get<int>()) : std::nullopt;
    };
    const auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
    if (!x || !y || !w || !h)
        return fallback;
    // The stored height only has to be present; the one used follows from the width, so 16:9 holds
    // whatever was stored. A width of 400 gives 225, and a width of 20 is raised to 160 and gives
    // 90.
    const int width = std::clamp(*w, PreviewWindow::kMinimumWidth, 4096);
    const QRect remembered(*x, *y, width, width * 9 / 16);
    // A frame left on a screen that is gone is not used.
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(remembered))
            return remembered;
    return fallback;
}

void CameraPreviewPanel::remember()
{
    if (!window_)
        return;
    const QRect frame = window_->geometry();
    store_.setValue(kFrameKey, nlohmann::json{{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()},
                                              {"height", frame.height()}});
}

void CameraPreviewPanel::show(std::shared_ptr<camera::CameraSource> source)
{
    if (window_) {
        window_->watch(std::move(source));
        window_->raise();
        return;
    }
    auto* window = new PreviewWindow();
    window_ = window;
    window->setGeometry(startingFrame());
    window->setMirrored(mirrored_);
    window->onUserClose = [this] {
        close();
        if (onClose)
            onClose();
    };
    // As a child of the window the timer is deleted with it, which is why it is held in a
    // `QPointer`, here and in the callback below.
    saveTimer_ = new QTimer(window);
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kSaveDelayMs);
    QObject::connect(saveTimer_, &QTimer::timeout, window, [this] { remember(); });
    window->onFrameChanged = [timer = saveTimer_] {
        if (timer)
            timer->start();
    };
    if (monitor_) {
        // The signal reports changes only, so a camera that is already black must be read once
        // here.
        window->setBannerShown(monitor_->cameraBlack());
        // With the window as context object, the connection ends when the window is deleted.
        QObject::connect(monitor_, &InputMonitor::cameraBlackChanged, window,
                         [window](bool black) { window->setBannerShown(black); });
    }
    window->watch(std::move(source));
    window->show();
    window->raise();
}

void CameraPreviewPanel::close()
{
    if (!window_)
        return;
    // A running timer means the last move or resize is not stored yet; without this, a drag
    // finished less than 300 ms before closing would be lost. It must come before `window_` is
    // cleared, because `remember` reads the window through it.
    if (saveTimer_ && saveTimer_->isActive())
        remember();
    PreviewWindow* window = window_;
    // Cleared now rather than at the later deletion, so that `show` can create a new window
    // straight away.
    window_.clear();
    window->onUserClose = nullptr;
    window->onFrameChanged = nullptr;
    // Stops watching and gives up the camera reference at once instead of holding both until the
    // deferred deletion.
    window->watch(nullptr);
    window->hide();
    // Closing often starts from the window's own button.
    window->deleteLater();
}

void CameraPreviewPanel::setMirrored(bool mirrored)
{
    mirrored_ = mirrored;
    if (window_)
        window_->setMirrored(mirrored);
}

} // namespace qc
