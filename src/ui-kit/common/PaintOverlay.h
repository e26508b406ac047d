#pragma once

#include <QWidget>

#include <functional>

namespace qc {

// A child that covers its parent and lets the pointer through, so the parent can draw over its
// other children (a border over a block's label).
class PaintOverlay : public QWidget {
    Q_OBJECT
public:
    PaintOverlay(std::function<void(QPainter&)> paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QPainter&)> paint_;
};

}  // namespace qc
