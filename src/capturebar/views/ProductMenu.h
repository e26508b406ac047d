#pragma once

#include "capturebar/views/BarContext.h"

#include <QAbstractButton>

class QMenu;

namespace qc::bar {

// The round button with the application's mark at the start of the idle bar, and its menu of
// settings, recent recordings, the frame options, the countdown, hiding the bar and quitting.
class ProductMenu : public QAbstractButton {
    Q_OBJECT
public:
    ProductMenu(BarContext context, std::function<void()> hideBar, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 38}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The menu as it would open now.
    QMenu* buildMenu(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    BarContext context_;
    std::function<void()> hideBar_;
};

} // namespace qc::bar
