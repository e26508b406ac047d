/*
 * Turns mouse and keyboard input over the preview picture into text highlights and paints the
 * words, highlights and current range. Mouse positions go to the TextPick, which works out the
 * words and asks for a repaint through its change callback. The keyboard keeps its own word and
 * anchor here and adds its range to the editor model directly. Model changes that can move or
 * recolour the marks lead to follow, which passes on the view size and decides whether the overlay
 * takes mouse input at all.
 */
#include "editorui/panels/TextPickOverlay.h"

#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qc::editorui {

// `pick_` is built from the member `editor_`, since the parameter has been moved from by then;
// this relies on `editor_` being declared before `pick_` in the class.
TextPickOverlay::TextPickOverlay(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), pick_(editor_)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, Qt sends move events only while a button is held, and the word under a
    // passing pointer would not light up.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Pick text to highlight"));
    setAccessibleDescription(QStringLiteral("Drag over words, or click one, to highlight them. With the keyboard, the arrow "
                                            "keys move over the words, Shift with an arrow stretches the range, and Return "
                                            "adds it."));
    pick_.setOnChange([this] { update(); });
    connect(editor_.get(), &editor::EditorModel::changed, this, [this](editor::EditorModel::Field field) {
        using F = editor::EditorModel::Field;
        if (field == F::highlights || field == F::highlightSettings || field == F::canvas || field == F::videoSize)
            follow();
    });
    connect(editor_.get(), &editor::EditorModel::previewRebuilt, this, [this] { follow(); });
    follow();
}

TextPickOverlay::~TextPickOverlay() = default;

// Runs on construction, on resize and on the listed model changes. The view size is set before
// isActive is asked, so the mouse setting is decided from the current geometry.
void TextPickOverlay::follow()
{
    pick_.setViewSize(size());
    // Nothing to pick: every input goes to the preview beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !pick_.isActive());
    update();
}

void TextPickOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    follow();
}

void TextPickOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pick_.isActive())
        return QWidget::mousePressEvent(event);
    pressedAt_ = event->position();
    // Start and current point are the same here, so a press without movement is already a drag
    // over a single point, which is how a click picks one word.
    pick_.dragChanged(*pressedAt_, *pressedAt_);
}

void TextPickOverlay::mouseMoveEvent(QMouseEvent* event)
{
    // `pressedAt_` doubles as the flag for a drag in progress. Each move passes the original press
    // point, so dragging back shrinks the range again.
    if (pressedAt_)
        pick_.dragChanged(*pressedAt_, event->position());
    else
        pick_.hover(event->position());
}

void TextPickOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the drag ends, so later moves count as hovering. The hover call afterwards
    // marks the word under the pointer at once, without waiting for another move.
    pressedAt_.reset();
    pick_.dragEnded();
    pick_.hover(event->position());
}

void TextPickOverlay::leaveEvent(QEvent* event)
{
    pick_.hover(std::nullopt);
    QWidget::leaveEvent(event);
}

// The first arrow press selects word 0, whichever arrow it is. After that Left and Up go one word
// back, Right and Down one forward, stopping at both ends. Shift fixes the anchor at the word left
// behind: from word 2, Shift+Right gives anchor 2 and word 3, and Return adds 2 to 3. Adding
// clears the anchor but keeps the word, so the keys carry on from there.
void TextPickOverlay::keyPressEvent(QKeyEvent* event)
{
    const auto& text = editor_->imageText();
    if (!text || text->words.empty())
        return QWidget::keyPressEvent(event);
    // The check above ensures at least one word, so `last` is never negative and the clamp below
    // has a valid range.
    const int last = int(text->words.size()) - 1;
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        const int step = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
        const bool stretch = event->modifiers() & Qt::ShiftModifier;
        if (!stretch)
            keyAnchor_.reset();
        else if (!keyAnchor_)
            keyAnchor_ = keyWord_.value_or(0);
        keyWord_ = keyWord_ ? std::clamp(*keyWord_ + step, 0, last) : 0;
        update();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && keyWord_) {
        editor_->addHighlight(keyAnchor_.value_or(*keyWord_), *keyWord_);
        keyAnchor_.reset();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TextPickOverlay::paintEvent(QPaintEvent*)
{
    if (!pick_.isActive())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    auto rounded = [&](const QRectF& r, double radius) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        return path;
    };

    for (const TextPick::Outline& o : pick_.outlines()) {
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, o.hovered ? 0.85f : 0.16f), o.hovered ? 1.5 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(o.rect, 2));
    }

    // The tint at a fixed opacity, whatever strength the video uses, so it reads over the words.
    const RGBAColor& c = editor_->highlightSettings().color;
    const QColor fill = QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                                         float(std::clamp(c.b, 0.0, 1.0)), 0.4f);
    const QColor accent = Theme::accent();
    QFont badgeFont = kitFont(10, QFont::Bold);
    for (const TextPick::Marked& m : pick_.highlights()) {
        for (const QRectF& r : m.rects) {
            const QPainterPath path = rounded(r, 3);
            p.fillPath(path, fill);
            p.setPen(QPen(accent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        const QRectF circle(m.badge.x() - 9, m.badge.y() - 9, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(circle);
        p.setPen(Qt::white);
        p.setFont(badgeFont);
        p.drawText(circle, Qt::AlignCenter, QString::number(m.number));
    }

    std::vector<QRectF> dragged = pick_.dragRects();
    // A mouse drag takes precedence, and the keyboard's range disappears when the overlay loses
    // focus.
    if (dragged.empty() && keyWord_ && hasFocus()) {
        // The keyboard's range shows like a drag in progress.
        const int a = keyAnchor_.value_or(*keyWord_);
        // The anchor may lie after the word when stretching backwards: anchor 5 and word 2 give
        // the range 2 to 5. The rectangles come in the picture's coordinates and need toView
        // before painting.
        for (const QRectF& r : editor_->imageText()->selectionRects(std::min(a, *keyWord_), std::max(a, *keyWord_)))
            dragged.push_back(pick_.toView(r));
    }
    for (const QRectF& r : dragged) {
        const QPainterPath path = rounded(r, 3);
        p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.25f));
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

} // namespace qc::editorui
