/*
 * Draws a strip of segments and lets mouse or keyboard choose one through caller-supplied
 * callbacks. The callbacks hold the real selection; current_ is the copy last shown, and refresh()
 * compares the two and starts the glide when they differ. Measuring, hit testing and painting all
 * derive their geometry from shownStyle() and segmentRect(), so they agree at any width. The pill
 * is drawn by paintEvent, while its glow comes from a graphics effect that can paint beyond the
 * widget's edges.
 */
#include "ui-kit/drawer/GlassSegmented.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/buttons/ButtonStyle.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/FirstThatFits.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace qc {

namespace {

constexpr double kSegmentGap = 2;
constexpr double kStripPadding = 2;
constexpr double kSegmentHeight = 24;
constexpr double kBothIconPoints = 10.5;
// Alone, a symbol takes the size of the segment's text.
constexpr double kSegmentIconPoints = 12;
constexpr double kGlowRadius = 6;
const Spring kGlide{0.28, 0.85};

QFont segmentFont(bool selected)
{
    // The heavier weight can make the selected segment wider, so a change of selection can move
    // its neighbours and alter the size hint.
    QFont font = Theme::fLabel();
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

}  // namespace

GlassSegmented::GlassSegmented(std::vector<Item> items, QColor tint, std::function<bool(std::size_t)> isSelected,
                               std::function<void(std::size_t)> choose, std::function<QString(std::size_t)> help,
                               QWidget* parent)
    : QWidget(parent), items_(std::move(items)), tint_(tint), isSelected_(std::move(isSelected)),
      choose_(std::move(choose)), help_(std::move(help)), glide_(this, kGlide, 1.0, [this] {
          update();
          glow_->update();
      }),
      glow_(nullptr)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
    takeArrowKeys(this);
    QStringList labels;
    for (const Item& item : items_) labels.push_back(item.label);
    setAccessibleName(labels.join(QStringLiteral(", ")));
    // Set directly rather than through refresh(), so the first selection appears in place with no
    // glide and no notification.
    current_ = selectedIndex();
    // Twice the glow radius, 12 on each side, gives the blurred shadow room outside the widget.
    const double bleed = kGlowRadius * 2;
    glow_ = new OverhangEffect(QMarginsF(bleed, bleed, bleed, bleed), [this](QPainter& p) {
        const QRectF pill = pillRect();
        if (pill.isEmpty()) return;
        paintShadow(p, pill, kGlowRadius, withOpacity(tint_, 0.35), [&](QPainter& q) { paintPill(q, pill); });
    });
    setGraphicsEffect(glow_);
}

QString GlassSegmented::toolTipFor(const QString& label, const QString& help)
{
    return help.isEmpty() ? label : label + QStringLiteral(": ") + help;
}

// The first match wins if the callback accepts several segments; no match is a valid state and
// shows no pill.
std::optional<std::size_t> GlassSegmented::selectedIndex() const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (isSelected_(i)) return i;
    return std::nullopt;
}

std::vector<GlassSegmented::Style> GlassSegmented::offeredStyles() const
{
    std::vector<Style> styles;
    // One item with an icon is enough to offer the combined style. Without any, Text comes first
    // and so decides the size hint.
    for (const Item& item : items_)
        if (!item.icon.isEmpty()) {
            styles.push_back(Style::Both);
            break;
        }
    styles.push_back(Style::Text);
    styles.push_back(Style::Icon);
    return styles;
}

// Must use the same fonts, icon sizes and gap as paintEvent, or the content would not match the
// room measured for it. A label 30 wide gives a segment of 30 + 2 * 10 = 50 in the Text style.
double GlassSegmented::segmentWidth(std::size_t i, Style style) const
{
    const Item& item = items_[i];
    const QFont font = segmentFont(current_ == i);
    const QFont::Weight weight = QFont::Weight(font.weight());
    IconText row{QString(), kBothIconPoints, QFont::DemiBold, item.label, font, 4};
    double padding = 10;
    switch (style) {
    case Style::Both: row.icon = item.icon; break;
    case Style::Text: break;
    case Style::Icon:
        padding = 8;
        // An item whose icon is unknown keeps its label even in the Icon style, so it never turns
        // into a blank segment.
        if (Icons::has(item.icon)) row = IconText{item.icon, kSegmentIconPoints, weight, QString(), font, 4};
        break;
    }
    return row.idealSize().width() + 2 * padding;
}

QSizeF GlassSegmented::stripSize(Style style) const
{
    double w = 2 * kStripPadding;
    // Gaps lie only between segments: three of width 50 give 4 + 150 + 4 = 158.
    for (std::size_t i = 0; i < items_.size(); ++i) w += segmentWidth(i, style) + (i > 0 ? kSegmentGap : 0);
    return {w, kSegmentHeight + 2 * kStripPadding};
}

GlassSegmented::Style GlassSegmented::shownStyle() const
{
    const std::vector<Style> styles = offeredStyles();
    std::vector<double> widths;
    for (Style s : styles) widths.push_back(stripSize(s).width());
    // The returned index is used on styles, so widths must keep the same order. The list is never
    // empty, because Text and Icon are always offered.
    return styles[firstThatFits(widths, width())];
}

// The strip sits at the left edge and is centred vertically: in a height of 40, a strip 28 high
// starts at 6.
QPointF GlassSegmented::stripOrigin(Style style) const { return {0, (height() - stripSize(style).height()) / 2}; }

QRectF GlassSegmented::segmentRect(std::size_t index, Style style) const
{
    double x = stripOrigin(style).x() + kStripPadding;
    for (std::size_t i = 0; i < index; ++i) x += segmentWidth(i, style) + kSegmentGap;
    return {x, stripOrigin(style).y() + kStripPadding, segmentWidth(index, style), kSegmentHeight};
}

QRectF GlassSegmented::pillRect() const
{
    if (!current_) return {};
    const QRectF to = segmentRect(*current_, shownStyle());
    const double p = glide_.value();
    // A spring that overshoots 1 counts as arrived, so the pill does not swing past its segment.
    if (p >= 1.0 || pillFrom_.isEmpty()) return to;
    // The frame moves centre to centre while its size follows.
    const QPointF centre = pillFrom_.center() + (to.center() - pillFrom_.center()) * p;
    // Halfway from a pill centred at 29 and 50 wide to one centred at 81 and 60 wide, the centre
    // is 55 and the width 55, so the left edge is at 27.5.
    const QSizeF size = pillFrom_.size() + (to.size() - pillFrom_.size()) * p;
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void GlassSegmented::refresh()
{
    const std::optional<std::size_t> now = selectedIndex();
    if (now == current_) {
        update();
        return;
    }
    // Taken before current_ changes, because pillRect() depends on it. In the middle of a glide
    // this is the frame in between, so a new glide continues from where the pill is seen.
    pillFrom_ = pillRect();
    previous_ = current_;
    current_ = now;
    updateGeometry();
    if (now) notifySelected(this, int(*now));
    // A glide needs both a frame to leave and a segment to reach. Otherwise the value jumps to 1,
    // and the pill appears or vanishes at once.
    if (!pillFrom_.isEmpty() && now) {
        glide_.setTarget(0.0, false);
        glide_.setTarget(1.0);
    } else {
        glide_.setTarget(1.0, false);
    }
    update();
}

void GlassSegmented::chooseSegment(std::size_t index)
{
    if (index >= items_.size()) return;
    // The callback only asks for the change; refresh() then reads the selection back, so a choice
    // the owner does not take up leaves the pill where it was.
    choose_(index);
    refresh();
    // Chosen from the keyboard, the segment is where the keyboard rests, and a screen reader
    // hears it as it hears the next radio button of a group.
    if (hasFocus()) notifyFocusedPart(this, int(index));
}

void GlassSegmented::keyPressEvent(QKeyEvent* event)
{
    // With no items, size() - 1 below would wrap round to a huge index.
    if (items_.empty()) return QWidget::keyPressEvent(event);
    const std::size_t last = items_.size() - 1;
    const std::optional<std::size_t> at = selectedIndex();
    switch (event->key()) {
    case Qt::Key_Left:
    // Movement stops at the ends instead of wrapping: with four segments, Right on index 3 gives
    // min(4, 3) = 3. With nothing selected, any arrow chooses the first.
    case Qt::Key_Up: chooseSegment(at && *at > 0 ? *at - 1 : 0); break;
    case Qt::Key_Right:
    case Qt::Key_Down: chooseSegment(at ? std::min(*at + 1, last) : 0); break;
    case Qt::Key_Home: chooseSegment(0); break;
    case Qt::Key_End: chooseSegment(last); break;
    default: QWidget::keyPressEvent(event);
    }
}

std::optional<std::size_t> GlassSegmented::segmentAt(const QPointF& point) const
{
    const Style style = shownStyle();
    // The test uses each segment's capsule, so the gaps and the corners outside the rounded ends
    // hit nothing.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (insideCapsule(segmentRect(i, style), point)) return i;
    return std::nullopt;
}

// A press that misses every segment is ignored and so passes on to the parent. The choice waits
// for the release, and the segment under the release is the one chosen.
void GlassSegmented::mousePressEvent(QMouseEvent* event) { event->setAccepted(bool(segmentAt(event->position()))); }

void GlassSegmented::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (auto i = segmentAt(event->position())) chooseSegment(*i);
}

bool GlassSegmented::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (auto i = segmentAt(help->pos())) {
            // The segment's rectangle makes Qt hide the tip once the cursor leaves that segment,
            // so the next one can show its own.
            QToolTip::showText(help->globalPos(), plainToolTip(toolTipFor(items_[*i].label, help_ ? help_(*i) : QString())),
                               this, segmentRect(*i, shownStyle()).toAlignedRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

QSize GlassSegmented::sizeHint() const
{
    // Asks for room for the preferred style; given less, shownStyle() falls back to another.
    const QSizeF s = stripSize(offeredStyles().front());
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

// The picker may be given less than its narrowest strip; that strip then overflows.
QSize GlassSegmented::minimumSizeHint() const { return {0, int(std::ceil(kSegmentHeight + 2 * kStripPadding))}; }

void GlassSegmented::paintPill(QPainter& p, const QRectF& pill) const
{
    fillShape(p, Shape::capsule(), pill, withOpacity(tint_, 0.24));
    strokeInside(p, Shape::capsule(), pill, 0.75, withOpacity(tint_, 0.6));
}

void GlassSegmented::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Style style = shownStyle();
    const QRectF strip(stripOrigin(style), stripSize(style));
    fillShape(p, Shape::capsule(), strip, QColor::fromRgbF(0, 0, 0, 0.28f));
    strokeInside(p, Shape::capsule(), strip, 1, Theme::hairline());
    if (showsFocusRing(this)) paintFocusRing(p, Shape::capsule(), strip);

    const QRectF pill = pillRect();
    // Painted before the segments so that their text and icons lie on top of the pill.
    if (!pill.isEmpty()) paintPill(p, pill);

    const double t = glide_.value();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const bool selected = current_ == i;
        QColor ink = Theme::text2();
        // The new segment's ink brightens while the previous one's dims by the same amount; at t =
        // 0.25 each is a quarter of the way. After a jump t is 1, so both have their final
        // colours.
        if (selected) ink = mix(Theme::text2(), Theme::text1(), t);
        else if (previous_ == i) ink = mix(Theme::text1(), Theme::text2(), t);
        const QFont font = segmentFont(selected);
        IconText row{QString(), kBothIconPoints, QFont::DemiBold, item.label, font, 4};
        if (style == Style::Both) row.icon = item.icon;
        if (style == Style::Icon && Icons::has(item.icon))
            row = IconText{item.icon, kSegmentIconPoints, QFont::Weight(font.weight()), QString(), font, 4};
        row.paint(p, segmentRect(i, style), ink);
    }
}

}  // namespace qc
