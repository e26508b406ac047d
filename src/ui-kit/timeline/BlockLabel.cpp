/*
 * Chooses and draws the label of a timeline block. The variants are first reduced to usable
 * candidates, their widths are measured, and the first entry that fits the width becomes a Shown,
 * which paintShown centres in the box. The widget and the static paint() share this path, so
 * blocks drawn by a view and blocks that are widgets get the same label. The widget filters its
 * variants once, when constructed; paint() does so on each call.
 */
#include "ui-kit/timeline/BlockLabel.h"

#include "ui-kit/common/FirstThatFits.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PaintCache.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

constexpr double kRowIconPoints = 10;
constexpr double kBlockIconPoints = 11;
constexpr double kRowPadding = 8;
constexpr double kAlonePadding = 4;
constexpr double kIconTextGap = 4;

}  // namespace

BlockLabel::BlockLabel(std::optional<QString> icon, std::vector<QString> variants, QColor colour, QWidget* parent)
    : QWidget(parent), icon_(icon.value_or(QString())), candidates_(candidates(variants)), colour_(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The tooltip is only stored here: mouse events pass this widget by, so
    // BlockSurfaceWidget::event reads the text and shows it.
    setToolTip(plainToolTip(toolTipText(variants)));
}

std::vector<QString> BlockLabel::candidates(const std::vector<QString>& variants)
{
    std::vector<QString> out;
    for (const QString& v : variants)
        if (!v.isEmpty() && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    return out;
}

QString BlockLabel::toolTipText(const std::vector<QString>& variants)
{
    // Reads the variants as given, not the filtered candidates, so an empty first form means no
    // tooltip even if a later form has text.
    return variants.empty() ? QString() : variants.front();
}

// The order of this list is what shownFor decodes by index. Two candidates with a symbol give four
// entries: 0 and 1 are the texts, 2 the symbol alone, 3 the empty view. Without a symbol there are
// three, and 2 is the empty view.
std::vector<double> BlockLabel::widthsFor(const QString& icon, const std::vector<QString>& candidates)
{
    std::vector<double> widths;
    for (const QString& text : candidates)
        widths.push_back(IconText{icon, kRowIconPoints, QFont::DemiBold, text, Theme::fBlock(), kIconTextGap}.idealSize().width() +
                         2 * kRowPadding);
    if (Icons::has(icon)) widths.push_back(Icons::size(icon, kBlockIconPoints).width() + 2 * kAlonePadding);
    // The closing zero also keeps the list from being empty, which sizeHint relies on when it
    // takes front().
    widths.push_back(0);
    return widths;
}

BlockLabel::Shown BlockLabel::shownFor(const QString& icon, const std::vector<QString>& candidates, double width)
{
    const std::size_t index = firstThatFits(widthsFor(icon, candidates), width);
    if (index < candidates.size()) return {candidates[index], Icons::has(icon)};
    // The index just past the texts means the symbol alone only if there is a symbol; otherwise
    // that place belongs to the empty view.
    if (Icons::has(icon) && index == candidates.size()) return {QString(), true};
    return {};
}

std::vector<double> BlockLabel::candidateWidths() const { return widthsFor(icon_, candidates_); }

BlockLabel::Shown BlockLabel::shownFor(double width) const { return shownFor(icon_, candidates_, width); }

QSize BlockLabel::sizeHint() const
{
    // The first entry is the preferred form, so the hint asks for room for the first text, or for
    // the symbol if there is no text. With neither, both sides are 0.
    const double w = candidateWidths().front();
    const double h = w > 0 ? QFontMetricsF(Theme::fBlock()).height() : 0;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void BlockLabel::paint(QPainter& painter, const QRectF& box, const QString& icon, const std::vector<QString>& variants,
                       const QColor& colour)
{
    paintShown(painter, box, icon, shownFor(icon, candidates(variants), box.width()), colour);
}

void BlockLabel::paintShown(QPainter& p, const QRectF& box, const QString& icon, const Shown& shown, const QColor& colour)
{
    if (shown.text.isEmpty() && !shown.icon) return;
    const IconText row = shown.text.isEmpty()
                             ? IconText{icon, kBlockIconPoints, QFont::DemiBold, QString(), Theme::fBlock(), 0}
                             : IconText{shown.icon ? icon : QString(), kRowIconPoints, QFont::DemiBold, shown.text,
                                        Theme::fBlock(), kIconTextGap};
    // The text with its blurred shadow is drawn once and then copied: lanes show the same few
    // labels on hundreds of blocks.
    const QSizeF ideal = row.idealSize();
    constexpr double kShadowRoom = 3;
    const QRectF area(box.center() - QPointF(ideal.width() / 2 + kShadowRoom, ideal.height() / 2 + kShadowRoom),
                      ideal + QSizeF(2 * kShadowRoom, 2 * kShadowRoom));
    constexpr int kLabelLayer = 100;
    // The line break keeps icon and text apart, so different pairs do not run together into one
    // key. The icon size needs no place in it, because an empty text always goes with the larger,
    // lone symbol.
    const PictureKey key{kLabelLayer, Shape::rect(), colour.rgba64(), 0, row.icon + QLatin1Char('\n') + row.text};
    p.save();
    // Fitting tests the width alone, so in a low box the text or its shadow could otherwise spill
    // above and below the block.
    p.setClipRect(box, Qt::IntersectClip);
    paintCached(p, area, key, [&](QPainter& q, const QRectF& r) {
        const QRectF inner = r.adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
        paintShadow(q, inner, 1, QColor::fromRgbF(0, 0, 0, 0.35f), [&](QPainter& s) { row.paint(s, inner, Qt::black); },
                    QPointF(0, 0.5));
        row.paint(q, inner, colour);
    });
    p.restore();
}

void BlockLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintShown(p, rect(), icon_, shownFor(width()), colour_);
}

}  // namespace qc
