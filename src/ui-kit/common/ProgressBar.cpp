/*
 * Keeps progress at two resolutions: shown_ drives the painting in thousandths, while the
 * inherited value() changes only when the spoken step does.
 */
#include "ui-kit/common/ProgressBar.h"

#include "ui-kit/access/SpokenProgress.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

constexpr int kDrawnSteps = 1000;

} // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void ProgressBar::setProgress(double fraction)
{
    // NaN and infinities count as no progress; clamp alone would let NaN through.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // Compared before shown_ is overwritten: 0.5001 and 0.5004 both draw as 500, so no repaint is
    // asked for.
    if (std::lround(fraction * kDrawnSteps) != std::lround(shown_ * kDrawnSteps))
        update();
    shown_ = fraction;
    const int tenth = spokenPercent(fraction);
    if (value() != tenth)
        setValue(tenth);
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // Replaces the coarse range and value the style would otherwise draw.
    option.minimum = 0;
    option.maximum = kDrawnSteps;
    option.progress = int(std::lround(shown_ * kDrawnSteps));
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

} // namespace qc
