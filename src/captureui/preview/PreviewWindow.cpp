/*
 * Shows live camera pictures in a rounded window that stays on top. The camera's observer puts
 * each picture into a shared slot and queues a call to the main thread, which moves the picture
 * out and repaints; painting works from the picture already taken. A resize first corrects itself
 * to 16:9, and only then are the mask and the child widgets adjusted. The warning's opacity is
 * driven by an animation that repaints at each step.
 */
#include "captureui/preview/PreviewWindow.h"

#include "captureui/overlay/OverlayWindow.h"
#include "captureui/preview/BlackPictureBanner.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSizeGrip>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

namespace qc {

namespace {

constexpr double kCornerRadius = 12;
constexpr int kFadeMs = 200;

QPainterPath roundedFrame(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    return path;
}

// The close button: a light cross on a dark disc, drawn brighter when hovered or focused.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(22, 22);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Close the camera preview"));
        setToolTip(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus lights the button like hovering does, so it can be found without a mouse.
        const bool lit = underMouse() || hasFocus();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, lit ? 200 : 130));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (hasFocus()) {
            p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
            p.setBrush(Qt::NoBrush);
            // The 1.5-wide ring reaches 0.75 outside this ellipse, so the inset of 1 keeps it from
            // being cut off at the widget's edge.
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        p.setPen(QPen(QColor(255, 255, 255, lit ? 255 : 200), 1.6, Qt::SolidLine, Qt::RoundCap));
        const QRectF c = QRectF(rect()).adjusted(7.5, 7.5, -7.5, -7.5);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
    // `underMouse` is read while painting, so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

} // namespace

// The newest picture from the camera's thread, waiting for the main thread.
struct PreviewWindow::Slot {
    // Guards `latest`, which the observer writes and the main thread empties.
    std::mutex mutex;
    std::optional<camera::CameraFrame> latest;
    // True from the moment a `takeFrame` call is queued until that call starts.
    std::atomic<bool> pending{false};
};

PreviewWindow::PreviewWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      slot_(std::make_shared<Slot>())
{
    setWindowTitle(QStringLiteral("Camera"));
    setAccessibleName(QStringLiteral("Camera preview"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kWidth, kHeight);
    // The check finds no X display on platforms other than X11, so these are counted as composited
    // and get no mask.
    composited_ = overlay::compositingManagerRunning() || QGuiApplication::platformName() != QLatin1String("xcb");

    closeButton_ = new CloseButton(this);
    connect(closeButton_, &QAbstractButton::clicked, this, [this] {
        if (onUserClose)
            onUserClose();
    });
    grip_ = new QSizeGrip(this);
    grip_->setAccessibleName(QStringLiteral("Resize the camera preview"));
    grip_->setStyleSheet(QStringLiteral("background: transparent;"));

    fade_ = new QVariantAnimation(this);
    fade_->setDuration(kFadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        bannerOpacity_ = v.toDouble();
        update();
    });
}

// The observer holds a plain pointer to this window, so it must be removed before the window is
// destroyed. Qt drops calls still queued for a destroyed object.
PreviewWindow::~PreviewWindow() { stopWatching(); }

void PreviewWindow::stopWatching()
{
    if (source_) {
        source_->removeObserver(observerId_); // waits for a picture on its way
        source_.reset();
    }
}

void PreviewWindow::watch(std::shared_ptr<camera::CameraSource> source)
{
    // Showing the same camera again keeps the observer in place, so the picture is not
    // interrupted.
    if (source == source_)
        return;
    stopWatching();
    source_ = std::move(source);
    if (!source_)
        return;
    // The observer shares ownership of the slot but not of the window.
    observerId_ = source_->addObserver([slot = slot_, window = this](const camera::CameraFrame& frame) {
        {
            std::lock_guard lock(slot->mutex);
            slot->latest = frame;
        }
        // One repaint on its way at a time: a slow screen skips pictures instead of queueing them.
        if (!slot->pending.exchange(true))
            QMetaObject::invokeMethod(window, [window] { window->takeFrame(); }, Qt::QueuedConnection);
    });
}

void PreviewWindow::takeFrame()
{
    // Cleared before the picture is taken. If it were cleared afterwards, a picture stored in
    // between would find the flag still set, queue no call and stay unseen until the next one.
    slot_->pending = false;
    std::lock_guard lock(slot_->mutex);
    // The slot can be empty: a picture that arrives just after the flag is cleared queues a second
    // call, but this one may already take it.
    if (slot_->latest) {
        frame_ = std::move(slot_->latest);
        // Moving from an optional leaves it holding a moved-from value, so it has to be emptied
        // explicitly.
        slot_->latest.reset();
        update();
    }
}

std::optional<double> PreviewWindow::shownFrameTime() const
{
    return frame_ ? std::optional<double>(frame_->time) : std::nullopt;
}

void PreviewWindow::setMirrored(bool mirrored)
{
    if (mirrored_ == mirrored)
        return;
    mirrored_ = mirrored;
    update();
}

void PreviewWindow::setBannerShown(bool shown)
{
    if (bannerShown_ == shown)
        return;
    bannerShown_ = shown;
    setAccessibleDescription(shown ? blackPictureBannerText() : QString());
    fade_->stop();
    // Starting from the current opacity avoids a jump when the fade turns round midway: hiding at
    // 0.4 runs from 0.4 to 0.
    fade_->setStartValue(bannerOpacity_);
    fade_->setEndValue(shown ? 1.0 : 0.0);
    fade_->start();
}

void PreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    p.setClipPath(roundedFrame(box));
    // Black fills the frame until the first picture arrives.
    p.fillRect(box, Qt::black);
    if (frame_) {
        // `QImage` wraps these bytes without copying them, so the image is kept local to this
        // paint.
        const QImage picture(frame_->data, frame_->width, frame_->height, frame_->stride, QImage::Format_RGB32);
        // Filled and cropped, never stretched.
        const double scale = std::max(box.width() / frame_->width, box.height() / frame_->height);
        // A 640 × 480 picture in a 320 × 180 box gets scale max(0.5, 0.375) = 0.5 and becomes 320
        // × 240; the clip cuts 30 off the top and the bottom.
        const QSizeF size(frame_->width * scale, frame_->height * scale);
        const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                            size.height());
        p.save();
        if (mirrored_) {
            // Together the two steps map x to width - x; the scaling alone would put the picture
            // left of the window.
            p.translate(box.width(), 0);
            p.scale(-1, 1);
        }
        p.drawImage(target, picture);
        p.restore();
    }
    // The warning is drawn after the flip, so it always reads the right way round.
    paintBlackPictureBanner(p, box, bannerOpacity_);
}

void PreviewWindow::resizeEvent(QResizeEvent*)
{
    // Keep 16:9: the height follows the width.
    const int wanted = static_cast<int>(std::lround(width() * 9.0 / 16.0));
    // A difference of one pixel is accepted as rounding. Otherwise the inner `resize` brings
    // another resize event that does the rest: 400 × 300 becomes 400 × 225. At the minimum width
    // of 160 the wanted height is exactly 90, so the two limits agree.
    if (std::abs(height() - wanted) > 1) {
        resize(width(), std::max(wanted, kMinimumHeight));
        return;
    }
    closeButton_->move(8, 8);
    grip_->move(width() - grip_->width(), height() - grip_->height());
    applyShape();
    if (onFrameChanged)
        onFrameChanged();
}

void PreviewWindow::moveEvent(QMoveEvent*)
{
    if (onFrameChanged)
        onFrameChanged();
}

void PreviewWindow::applyShape()
{
    // Without a compositing manager the transparent corners would show black: the window then
    // exists only inside its rounded frame.
    if (!composited_)
        setMask(QRegion(roundedFrame(rect()).toFillPolygon().toPolygon()));
}

void PreviewWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window system moves the window if it can; the manual drag below is the fallback, and
    // `dragOffset_` stays empty otherwise.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Remembers where in the window the press fell: a press at (510, 320) on a window at (500,
    // 300) gives (10, 20), which each move subtracts again.
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void PreviewWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragOffset_)
        move(event->globalPosition().toPoint() - *dragOffset_);
}

// Without the reset, later mouse moves would go on dragging the window.
void PreviewWindow::mouseReleaseEvent(QMouseEvent*) { dragOffset_.reset(); }

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Without a handler Escape is passed on like any other key.
    if (event->key() == Qt::Key_Escape && onUserClose) {
        onUserClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qc
