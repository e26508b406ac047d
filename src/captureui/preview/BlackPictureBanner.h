#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace qc {

// The warning drawn over a camera picture that stays black: a yellow warning symbol, a title
// and a hint, centred in `box`, at `opacity` (it fades in and out).
void paintBlackPictureBanner(QPainter& painter, const QRectF& box, double opacity);

// The banner's words, for screen readers.
QString blackPictureBannerText();

} // namespace qc
