#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace qc {

// Corner radius of a lane's rounded ends.
constexpr double kLaneRadius = 12;
// The faint fill of a lane: its colour, or white for a neutral lane.
QColor laneFill(const std::optional<QColor>& tint);

// The faint background strip of one lane, square on the left and rounded on the right.
class LaneTrack : public QWidget {
    Q_OBJECT
public:
    explicit LaneTrack(std::optional<QColor> tint, QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& bounds, const std::optional<QColor>& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> tint_;
};

}  // namespace qc
