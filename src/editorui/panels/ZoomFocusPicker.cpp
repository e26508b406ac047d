/*
 * Shows a still of the recording with the area a zoom block frames, and turns mouse drags and
 * arrow keys into changes of the block's focus. The widget keeps the block's id and looks the
 * block up in the editor when needed, so edits made elsewhere are picked up and a removed block is
 * simply not found. Changes that may move the still's time start a short timer, after which an
 * image is requested and arrives through a callback. A drag opens with its first accepted position
 * and closes on release.
 */
#include "editorui/panels/ZoomFocusPicker.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/theme/KitFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace qc::editorui {

using editor::EditorModel;

FocusGeometry focusGeometry(const ZoomSegment& block, QSizeF size)
{
    // The visible share of each side: scale 2 shows 0.5. Treating scales below 1 as 1 keeps half
    // at 0.5 or less, so the clamps below have a valid range.
    const double v = 1 / std::max(block.scale, 1.0);
    const double half = v / 2;
    double cx = block.focusX, cy = block.focusY;
    // At scale 2 a focus of 0.1 is pulled to 0.25, so the rectangle starts at the picture's edge.
    if (block.edges == ZoomSegment::EdgeStyle::stop) {
        cx = std::clamp(cx, half, 1 - half);
        cy = std::clamp(cy, half, 1 - half);
    }
    const double w = size.width(), h = size.height();
    // The handle uses the unclamped focus, so it can sit off the rectangle's centre. With scale 2,
    // width 240 and a stopped focusX of 0.1, the rectangle spans 0 to 120 and the handle is at 24.
    return {QRectF(w * (cx - half), h * (cy - half), w * v, h * v), QPointF(w * block.focusX, h * block.focusY)};
}

// The thumbnails initialiser reads editor_ because the parameter has been moved from by then; this
// relies on editor_ being declared before thumbnails_.
ZoomFocusPicker::ZoomFocusPicker(std::shared_ptr<EditorModel> editor, Uuid zoom, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), zoom_(zoom), thumbnails_(editor_->project().screenURL())
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Zoom focus"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    trackKeyboardFocus(this);
    takeArrowKeys(this);
    // A short wait lets a block being dragged on the timeline settle before a still is made.
    wait_.setSingleShot(true);
    wait_.setInterval(120);
    connect(&wait_, &QTimer::timeout, this, &ZoomFocusPicker::loadStill);
    connect(editor_.get(), &EditorModel::changed, this, [this](EditorModel::Field field) {
        using F = EditorModel::Field;
        if (field == F::zooms || field == F::layout || field == F::videoSize || field == F::cuts || field == F::holds ||
            field == F::typingEdits || field == F::splits)
            stillMayHaveMoved();
        // The preferred height follows the video's shape, so the surrounding layout has to ask for
        // it again.
        if (field == F::videoSize) updateGeometry();
        describe();
        update();
    });
    connect(editor_.get(), &EditorModel::previewRebuilt, this, &ZoomFocusPicker::stillMayHaveMoved);
    describe();
    stillMayHaveMoved();
}

ZoomFocusPicker::~ZoomFocusPicker() = default;

// Returns a copy that callers can alter and pass to write(); empty when no block has this id.
std::optional<ZoomSegment> ZoomFocusPicker::block() const
{
    for (const auto& z : editor_->zooms())
        if (z.id == zoom_) return z;
    return std::nullopt;
}

double ZoomFocusPicker::stillTime() const
{
    const auto z = block();
    // A still picture's movie holds the picture from its first frame; the output's later times
    // lie past its end.
    if (!z || editor_->imageText()) return 0;
    const double output = editor_->fullyZoomedOutput(*z);
    // The zoomed time is in output seconds, while the still needs recording seconds. The layout
    // map is preferred to the time map, and with neither the time is used as it is.
    if (const auto& map = editor_->layoutMap()) return map->source(output);
    if (const auto& map = editor_->timeMap()) return map->source(output);
    return output;
}

void ZoomFocusPicker::stillMayHaveMoved()
{
    const double t = stillTime();
    // Nothing to do if this time was already requested and no wait is running, or if the running
    // wait is for this same time. Going from 4 to 5 and back to 4 during the wait passes both
    // tests, so the timer restarts for 4.
    if ((loadedFor_ && *loadedFor_ == t && !wait_.isActive()) || (pendingFor_ && *pendingFor_ == t)) return;
    pendingFor_ = t;
    wait_.start();
}

void ZoomFocusPicker::loadStill()
{
    // The block may have moved again while we waited.
    const double t = stillTime();
    pendingFor_.reset();
    // Records the time asked for before the image arrives, so further changes that leave the time
    // alone do not request it again.
    loadedFor_ = t;
    thumbnails_.request(t, false, this, [this](std::optional<QImage> image) {
        // A still that could not be made keeps the one shown.
        if (image) {
            image_ = std::move(*image);
            update();
        }
    });
}

double ZoomFocusPicker::aspect() const
{
    const QSize video = editor_->videoSize();
    // Falls back to 16:9 until the video has a size, which also keeps callers from dividing by
    // zero.
    return video.width() > 0 && video.height() > 0 ? double(video.width()) / video.height() : 16.0 / 9.0;
}

int ZoomFocusPicker::heightForWidth(int width) const { return int(std::round(width / aspect())); }
QSize ZoomFocusPicker::sizeHint() const { return {240, heightForWidth(240)}; }

QRectF ZoomFocusPicker::pictureRect() const
{
    QRectF r(rect());
    // A 300 × 135 widget with a 16:9 video would need a height of 168.75, so the width shrinks to
    // 240 and the picture is centred at x 30.
    if (r.width() / aspect() > r.height())
        r.setWidth(r.height() * aspect());
    else
        r.setHeight(r.width() / aspect());
    r.moveCenter(QRectF(rect()).center());
    return r;
}

void ZoomFocusPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = pictureRect();
    QPainterPath clip;
    clip.addRoundedRect(frame, 6, 6);
    p.save();
    p.setClipPath(clip);
    // From here until restore() the origin is the picture's corner, which is what focusGeometry's
    // results are measured from.
    p.translate(frame.topLeft());
    const QSizeF size = frame.size();
    if (image_.isNull())
        p.fillRect(QRectF(QPointF(), size), Qt::black);
    else
        p.drawImage(QRectF(QPointF(), size), image_);
    if (const auto z = block()) {
        if (z->followCursor) {
            const QString text = z->followCaret ? QStringLiteral("Follows the typing. Drag to pick a fixed point.")
                                                : QStringLiteral("Follows the cursor. Drag to pick a fixed point.");
            const QFont font = kitFont(11);
            const QFontMetricsF metrics(font);
            // The 16 leaves 8 on each side of the text. The label never gets wider than the
            // picture; longer text is elided when drawn.
            const QRectF label = QRectF(0, 0, std::min(metrics.horizontalAdvance(text) + 16, size.width()), metrics.height() + 8)
                                     .translated(0, 0);
            QRectF placed = label;
            placed.moveCenter(QPointF(size.width() / 2, size.height() / 2));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
            p.drawRoundedRect(placed, placed.height() / 2, placed.height() / 2);
            p.setPen(Qt::white);
            p.setFont(font);
            p.drawText(placed, Qt::AlignCenter, metrics.elidedText(text, Qt::ElideRight, placed.width() - 16));
        } else {
            const FocusGeometry g = focusGeometry(*z, size);
            QPainterPath veil;
            // With odd-even filling the shown rectangle, covered twice, stays clear while the rest
            // darkens. Any part of it beyond the picture would be filled, but the clip cuts that
            // off.
            veil.setFillRule(Qt::OddEvenFill);
            veil.addRect(QRectF(QPointF(), size));
            veil.addRect(g.shown);
            p.fillPath(veil, QColor::fromRgbF(0, 0, 0, 0.55f));
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1.5));
            p.setBrush(Qt::NoBrush);
            // Inset by half the 1.5 pen, so the stroke stays inside the rectangle.
            p.drawRect(g.shown.adjusted(0.75, 0.75, -0.75, -0.75));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
            p.drawEllipse(g.handle, 12.5, 12.5);
            p.setBrush(QColor::fromRgbF(1, 1, 1, 0.25f));
            p.setPen(QPen(Qt::white, 2));
            p.drawEllipse(g.handle, 10, 10);
        }
    }
    // Drops the clip and the shift; the border and focus ring below use widget coordinates.
    p.restore();
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3f * 0.62f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (showsFocusRing(this)) paintFocusRing(p, Shape::rounded(6), frame);
}

// Replaces the whole block, so callers start from a fresh block() to avoid undoing other edits.
void ZoomFocusPicker::write(const ZoomSegment& changed)
{
    editor_->updateZoom(zoom_, [&changed](ZoomSegment& z) { z = changed; });
}

void ZoomFocusPicker::dragTo(QPointF position)
{
    const QRectF frame = pictureRect();
    // Ignores moves after the drag was cancelled, and avoids dividing by an empty frame.
    if (editor_->dragCancelled() || frame.width() <= 0 || frame.height() <= 0) return;
    auto z = block();
    if (!z) return;
    // The snapshot is taken before the focus changes below, and beginDrag gets a closure that
    // writes it back, follow flags included.
    if (!dragStart_) {
        dragStart_ = *z;
        editor_->setDraggingBlock(true);
        editor_->beginDrag([this, start = *z] { write(start); });
    }
    z->followCursor = z->tightFollow = z->followCaret = false;
    // The point is absolute, so a press alone moves the focus: 60 into a 240 wide picture gives
    // 0.25. Positions outside the picture end at its edge.
    z->focusX = std::clamp((position.x() - frame.x()) / frame.width(), 0.0, 1.0);
    z->focusY = std::clamp((position.y() - frame.y()) / frame.height(), 0.0, 1.0);
    write(*z);
}

void ZoomFocusPicker::endDrag()
{
    // A release without a started drag, such as when the block was gone at the press, must not
    // close one in the editor.
    if (!dragStart_) return;
    (void)editor_->endDrag();
    dragStart_.reset();
    editor_->setDraggingBlock(false);
}

void ZoomFocusPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragTo(event->position());
}

void ZoomFocusPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) dragTo(event->position());
}

void ZoomFocusPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) endDrag();
}

void ZoomFocusPicker::keyPressEvent(QKeyEvent* event)
{
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -0.01; break;
    case Qt::Key_Right: dx = 0.01; break;
    case Qt::Key_Up: dy = -0.01; break;
    case Qt::Key_Down: dy = 0.01; break;
    // Other keys go to the base class, so they keep their usual handling.
    default: return QWidget::keyPressEvent(event);
    }
    auto z = block();
    if (!z) return;
    // An arrow key also turns following off, then steps from the stored focus; 0.995 moved right
    // stops at 1.
    z->followCursor = z->tightFollow = z->followCaret = false;
    z->focusX = std::clamp(z->focusX + dx, 0.0, 1.0);
    z->focusY = std::clamp(z->focusY + dy, 0.0, 1.0);
    write(*z);
}

void ZoomFocusPicker::describe()
{
    const auto z = block();
    if (!z) return setAccessibleDescription({});
    if (z->followCursor)
        return setAccessibleDescription(z->followCaret ? QStringLiteral("Follows the typing. Drag to pick a fixed point.")
                                                       : QStringLiteral("Follows the cursor. Drag to pick a fixed point."));
    setAccessibleDescription(QStringLiteral("Fixed point at %1% across and %2% down. Arrow keys move it.")
                                 .arg(std::lround(z->focusX * 100))
                                 .arg(std::lround(z->focusY * 100)));
}

} // namespace qc::editorui
