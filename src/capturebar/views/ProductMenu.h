#pragma once

#include "services/build/BetaPill.h"
#include "capturebar/views/BarContext.h"

#include <QAbstractButton>
#include <QPointer>

class QMenu;

namespace qc::bar {

// The round button with the application's mark at the start of the idle bar, and its menu of
// settings, recent recordings, the frame options, the countdown, hiding the bar and quitting.
class ProductMenu : public QAbstractButton {
    Q_OBJECT
public:
    ProductMenu(BarContext context, std::function<void()> hideBar, QWidget* parent = nullptr);
    ~ProductMenu() override;
    QSize sizeHint() const override { return {38, 38}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The menu as it would open now.
    QMenu* buildMenu(QWidget* parent);
    // The "BETA" badge under the button; beta builds show it from the start.
    void showBetaBadge(bool shown);
    BetaPill* betaBadge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The badge hangs below the button's edge, so it lives on the window and follows the button.
    void placeBadge();

    bool beta_ = false;
    QPointer<BetaPill> badge_;
    BarContext context_;
    std::function<void()> hideBar_;
};

} // namespace qc::bar
