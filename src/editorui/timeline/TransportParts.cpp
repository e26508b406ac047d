/*
 * Draws and runs the small widgets of the transport row: the round play button, a clickable time,
 * the glass behind them and the strip of tips. The button, the time and the strip compare what
 * they are given with what they already show, and repaint or rebuild when it differs, so they can
 * be refreshed often. The strip takes the most care: it throws away its buttons when the tips
 * change, and must carry the keyboard focus and the Tab order over to the new ones.
 */
#include "editorui/timeline/TransportParts.h"

#include "editor/model/EditorModel.h"
#include "editorui/timeline/GlassSurface.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace qc::editorui {

PlayButton::PlayButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so using the mouse leaves the keyboard
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tr("Play / Pause (Space)"));
    setAccessibleName(tr("Play"));
}

// The name says what a press will do, so it reads "Pause" during playback. An unchanged state
// returns before the name is set again.
void PlayButton::setPlaying(bool playing)
{
    if (playing == playing_)
        return;
    playing_ = playing;
    setScreenReaderName(this, playing ? tr("Pause") : tr("Play"));
    update();
}

// Only a circle of radius 15 around the centre takes clicks, not the corners of the rectangle. In
// a 30 by 30 button, (5, 5) gives 100 + 100 = 200, within 225, and hits; (3, 3) gives 144 + 144 =
// 288 and misses.
bool PlayButton::hitButton(const QPoint& pos) const
{
    const QPointF c = QRectF(rect()).center();
    const double dx = pos.x() - c.x(), dy = pos.y() - c.y();
    return dx * dx + dy * dy <= 15.0 * 15.0;
}

void PlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
    fill.setColorAt(0, mix(Theme::accent(), Qt::white, 0.12));
    fill.setColorAt(1, Theme::accent());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    painter.setPen(QPen(withOpacity(Qt::white, 0.35), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
    Icons::paint(painter, circle, playing_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 12,
                 QFont::Normal, Theme::onAccent());
    if (hasFocus()) {
        painter.setPen(QPen(Theme::selRing(), 2));
        painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
    }
}

TimeReadout::TimeReadout(const QString& title, Qt::Alignment alignment, QWidget* parent)
    : QAbstractButton(parent), title_(title), alignment_(alignment)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    trackKeyboardFocus(this);
}

// The spoken form is kept up to date even when `tell` is false, but told_ is not. After playing
// from second 2 to second 5, the first call with `tell` set finds the two different and reports 5.
// With no assistive tool active told_ also stays as it was, so the time is still reported once one
// is running.
void TimeReadout::setTime(const QString& time, const QString& heard, bool tell)
{
    heard_ = heard;
    if (time != time_) {
        time_ = time;
        // The width hint depends on the text, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
    if (!tell || !QAccessible::isActive() || spoken() == told_)
        return;
    told_ = spoken();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// Before a first time is set, the title stands alone.
QString TimeReadout::spoken() const
{
    return heard_.isEmpty() ? title_ : title_ + QLatin1Char(' ') + heard_;
}

QSize TimeReadout::sizeHint() const
{
    const QFont font = kitFont(12.5);
    // The floor of 76 keeps the row from shifting between short times: a text 60.2 wide gets 76,
    // one 81.3 wide gets 82.
    return {int(std::ceil(std::max(76.0, digitTextWidth(font, time_)))), 20};
}

void TimeReadout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(kitFont(12.5));
    painter.setPen(Theme::text2());
    paintDigitText(painter, rect(), alignment_ | Qt::AlignVCenter, time_);
    if (showsFocusRing(this)) {
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(painter, Shape::rounded(4), QRectF(rect()));
    }
}

// Qt paints a parent before its children, so the glass lies behind the controls placed on it.
void GlassGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGlassSurface(painter, rect(), 21, std::nullopt, false);
}

CoachStrip::CoachStrip(std::shared_ptr<editor::EditorModel> editor, std::size_t limit, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), limit_(limit)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 0, 0);
    row->setSpacing(10);
    refresh();
}

// The order matters: the focus is noted while the old buttons exist, then the row is rebuilt, then
// the Tab order is mended, and last the focus is given back.
void CoachStrip::refresh()
{
    auto tips = coachTips(*editor_, limit_);
    // built_ lets the first call through even without tips. An empty list would otherwise equal
    // the initial one, and the strip would keep its 18 pixel margin with nothing in it.
    if (built_ && tips == tips_)
        return;
    built_ = true;
    tips_ = std::move(tips);
    // A tip's button that had the keyboard goes with the row: the keyboard moves to the button
    // now in its place, or past the strip when no tip is left, never to nowhere.
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && isAncestorOf(focused);
    int focusedTip = 0;
    QPointer<QWidget> after;
    if (hadFocus) {
        const auto buttons = findChildren<QPushButton*>();
        focusedTip = int(std::find(buttons.begin(), buttons.end(), focused) - buttons.begin());
        // The next usable Tab stop outside the strip is looked up now, because the focused button
        // and its place in the chain are gone after the deletion below. The walk ends when it
        // comes back round to that button.
        for (QWidget* next = focused->nextInFocusChain(); next && next != focused; next = next->nextInFocusChain())
            if (!isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
                after = next;
                break;
            }
    }
    auto* row = static_cast<QHBoxLayout*>(layout());
    // takeAt() hands the item over, and deleting a layout item does not delete its widget, so both
    // are deleted. A tip's group takes its label and button with it.
    while (auto* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (tips_.empty())
        row->setContentsMargins(0, 0, 0, 0);
    else
        row->setContentsMargins(18, 0, 0, 0);
    for (std::size_t i = 0; i < tips_.size(); ++i) {
        const auto& tip = tips_[i];
        // Dots stand between tips only: three tips get two.
        if (i > 0) {
            auto* dot = new QWidget(this);
            dot->setFixedSize(3, 3);
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(Theme::text3().name(QColor::HexArgb)));
            row->addWidget(dot);
        }
        QString icon;
        QColor colour;
        switch (tip.kind) {
        case CoachTip::Kind::typing:
            icon = QStringLiteral("keyboard");
            colour = Theme::typing();
            break;
        case CoachTip::Kind::zoom:
            icon = QStringLiteral("plus.magnifyingglass");
            colour = Theme::zoom();
            break;
        case CoachTip::Kind::polish:
            icon = QStringLiteral("sparkles");
            colour = Theme::path();
            break;
        case CoachTip::Kind::captions:
            icon = QStringLiteral("captions.bubble");
            colour = Theme::text2();
            break;
        }
        auto* group = new QWidget(this);
        auto* inner = new QHBoxLayout(group);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(6);
        auto* symbol = new QLabel(group);
        const QSizeF s = Icons::size(icon, 10.5);
        // The size is rounded up before it is doubled, so the edges are not cut off: a symbol of
        // 11.3 by 10.2 gets 12 by 11, or 24 by 22 pixels.
        QPixmap pixmap(QSize(int(std::ceil(s.width())), int(std::ceil(s.height()))) * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the label is given the pixmap.
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            Icons::paint(p, QRectF(QPointF(0, 0), s), icon, 10.5, QFont::DemiBold, withOpacity(colour, 0.9));
        }
        symbol->setPixmap(pixmap);
        inner->addWidget(symbol);
        auto* text = new QLabel(QString::fromStdString(tip.text), group);
        // Keeps Qt from guessing at rich text, so a tip containing angle brackets appears as
        // written.
        text->setTextFormat(Qt::PlainText);
        text->setFont(Theme::fCaption());
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Theme::text3());
        text->setPalette(palette);
        inner->addWidget(text);
        auto* fix = new QPushButton(QString::fromStdString(tip.action), group);
        fix->setFlat(true);
        fix->setCursor(Qt::PointingHandCursor);
        QFont bold = Theme::fCaption();
        bold.setWeight(QFont::DemiBold);
        fix->setFont(bold);
        fix->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; background: transparent; }")
                               .arg(Theme::accent().name()));
        // The button's label names just the action; the description adds the tip it belongs to for
        // someone who tabs straight to it.
        fix->setAccessibleDescription(QString::fromStdString(tip.text));
        // Copied because `tip` refers into tips_, which the next rebuild replaces while the
        // handler may still be in use.
        const auto kind = tip.kind;
        // The fix may change the tips; rebuild after the click has finished.
        connect(fix, &QPushButton::clicked, this, [this, kind] {
            runCoachTip(*editor_, kind);
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        inner->addWidget(fix);
        row->addWidget(group);
    }
    updateGeometry();
    // New buttons go to the end of the window's Tab order; they are put back where the strip
    // stands, after the stop before it, as the eye meets them.
    QWidget* previous = previousInFocusChain();
    // Walks back to the nearest Tab stop outside the strip. Arriving back at the strip means there
    // is none, and the loop below then leaves the order alone.
    while (previous && previous != this && (isAncestorOf(previous) || !(previous->focusPolicy() & Qt::TabFocus)))
        previous = previous->previousInFocusChain();
    // The buttons come in the order they were made, left to right, and each is linked after the
    // one before.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (!previous || previous == this)
            break;
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    // The same position is used again, limited to the last button: if the second of two tips had
    // the focus and one tip is left, min(1, 0) picks the first.
    if (hadFocus) {
        const auto buttons = findChildren<QPushButton*>();
        if (!buttons.isEmpty())
            buttons[std::min<qsizetype>(focusedTip, buttons.size() - 1)]->setFocus(Qt::TabFocusReason);
        else if (after)
            after->setFocus(Qt::TabFocusReason);
    }
}

} // namespace qc::editorui
