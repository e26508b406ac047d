#pragma once

#include "captureui/overlay/OverlayWindow.h"

#include <QVariantAnimation>

namespace qc {

// The round badge of the countdown: the number still to wait, big, over "Esc to cancel". Clicks
// pass through it. Main thread only.
class CountdownBadge : public overlay::OverlayWindow {
    Q_OBJECT
public:
    static constexpr int kSide = 220;

    // A badge centred on `screen` (global).
    CountdownBadge(const QRect& screen, int remaining);

    void setRemaining(int remaining);
    int remaining() const { return remaining_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int remaining_;
    double arrival_ = 1;  // 0 when a number has just changed, 1 once it has settled
    QVariantAnimation change_;
};

} // namespace qc
