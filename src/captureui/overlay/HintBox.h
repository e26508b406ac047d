#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace qc::overlay {

// The dark box with one line of instructions that the pickers show in the middle of a screen.
// `bounds` and the result are in widget coordinates.
QRectF hintBox(const QString& text, const QRectF& bounds);
void paintHint(QPainter& painter, const QString& text, const QRectF& bounds);

} // namespace qc::overlay
