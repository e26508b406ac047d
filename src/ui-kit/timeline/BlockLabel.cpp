#include "ui-kit/timeline/BlockLabel.h"

#include "ui-kit/common/FirstThatFits.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

constexpr double kRowIconPoints = 10;
constexpr double kAloneIconPoints = 11;
constexpr double kRowPadding = 8;
constexpr double kAlonePadding = 4;
constexpr double kGap = 4;

}  // namespace

BlockLabel::BlockLabel(std::optional<QString> icon, std::vector<QString> variants, QColor colour, QWidget* parent)
    : QWidget(parent), icon_(icon.value_or(QString())), candidates_(candidates(variants)), colour_(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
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
    return variants.empty() ? QString() : variants.front();
}

std::vector<double> BlockLabel::candidateWidths() const
{
    std::vector<double> widths;
    for (const QString& text : candidates_)
        widths.push_back(IconText{icon_, kRowIconPoints, QFont::DemiBold, text, Theme::fBlock(), kGap}.idealSize().width() +
                         2 * kRowPadding);
    if (!icon_.isEmpty()) widths.push_back(Icons::size(icon_, kAloneIconPoints).width() + 2 * kAlonePadding);
    widths.push_back(0);
    return widths;
}

BlockLabel::Shown BlockLabel::shownFor(double width) const
{
    const std::size_t index = firstThatFits(candidateWidths(), width);
    if (index < candidates_.size()) return {candidates_[index], !icon_.isEmpty()};
    if (!icon_.isEmpty() && index == candidates_.size()) return {QString(), true};
    return {};
}

QSize BlockLabel::sizeHint() const
{
    const double w = candidateWidths().front();
    const double h = w > 0 ? QFontMetricsF(Theme::fBlock()).height() : 0;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void BlockLabel::paintEvent(QPaintEvent*)
{
    const Shown shown = shownFor(width());
    if (shown.text.isEmpty() && !shown.icon) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const IconText row = shown.text.isEmpty()
                             ? IconText{icon_, kAloneIconPoints, QFont::DemiBold, QString(), Theme::fBlock(), 0}
                             : IconText{shown.icon ? icon_ : QString(), kRowIconPoints, QFont::DemiBold, shown.text,
                                        Theme::fBlock(), kGap};
    const QRectF box = rect();
    paintShadow(p, box, 1, QColor::fromRgbF(0, 0, 0, 0.35f), [&](QPainter& q) { row.paint(q, box, Qt::black); },
                QPointF(0, 0.5));
    row.paint(p, box, colour_);
}

}  // namespace qc
