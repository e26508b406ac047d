#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace qc {

// The coloured start of a lane band in the header column. It reaches `reach` points past the
// right edge of the room it is given, under the lane beside it.
class LaneBandStart : public QWidget {
    Q_OBJECT
public:
    LaneBandStart(std::optional<QColor> tint, double reach, bool highlighted, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    // The band drawn for the room `offered`.
    static QRectF bandRect(const QRectF& offered, double reach);
    static void paint(QPainter& painter, const QRectF& band, const std::optional<QColor>& tint, bool highlighted);

private:
    std::optional<QColor> tint_;
    double reach_;
    bool highlighted_;
};

}  // namespace qc
