#pragma once

#include <QFrame>

#include <functional>

namespace qc::bar {

// A small dark panel that opens next to a control of the bar, above it, and closes on a click
// outside it or Escape; `closed` runs however it closes.
class Popover : public QFrame {
    Q_OBJECT
public:
    explicit Popover(QWidget* anchor, bool takesKeyboard = true);
    // Shows it centred above the anchor, on the anchor's screen (below it when there is no room
    // above).
    void open();
    // Takes the size its content asks for at its width.
    void fitContent();
    std::function<void()> closed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* anchor_;
};

} // namespace qc::bar
