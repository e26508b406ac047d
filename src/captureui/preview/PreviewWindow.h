#pragma once

#include "platform/camera/CameraSource.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QAbstractButton;
class QSizeGrip;
class QVariantAnimation;

namespace qc {

// The floating window of the camera preview: the live picture filling a rounded 16:9 frame,
// cropped rather than stretched, optionally mirrored, with the black-picture warning over it.
// It floats above other windows without taking the focus when it appears; a drag anywhere
// moves it, the grip in its corner resizes it, and its close button or Escape closes it.
// Main thread only, but for the camera's observer, which only hands the newest picture over.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr int kMinimumWidth = 160;
    static constexpr int kMinimumHeight = 90;

    PreviewWindow();
    ~PreviewWindow() override; // stops watching

    // Shows pictures of `source` from now on (the last picture of the previous one stays until
    // the first new one comes). The window keeps the camera object while it shows it.
    void watch(std::shared_ptr<camera::CameraSource> source);
    void setMirrored(bool mirrored);
    // Fades the warning in or out over 0.2 s.
    void setBannerShown(bool shown);
    bool bannerShown() const { return bannerShown_; }

    // The capture time of the picture the window shows; none before the first.
    std::optional<double> shownFrameTime() const;
    // The user's close button, or Escape.
    std::function<void()> onUserClose;
    // The window moved or changed its size.
    std::function<void()> onFrameChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Slot;
    void stopWatching();
    void takeFrame();
    void applyShape();

    std::shared_ptr<Slot> slot_;
    std::shared_ptr<camera::CameraSource> source_;
    int observerId_ = 0;
    std::optional<camera::CameraFrame> frame_;
    bool mirrored_ = true;
    bool bannerShown_ = false;
    double bannerOpacity_ = 0;
    bool composited_ = true;
    QVariantAnimation* fade_ = nullptr;
    QAbstractButton* closeButton_ = nullptr;
    QSizeGrip* grip_ = nullptr;
    std::optional<QPoint> dragOffset_;
};

} // namespace qc
