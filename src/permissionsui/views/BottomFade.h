#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QScrollArea;

namespace qc::permissionsui {

// The shade over the bottom of a scrolling list that says more lies below: a band fading from
// clear to the window's colour. It shows while more than a few points of the list are hidden
// below and eases in and out as that changes; it takes no clicks.
class BottomFade : public QWidget {
    Q_OBJECT
public:
    explicit BottomFade(QScrollArea* scroll);
    bool moreBelow() const { return moreBelow_; }
    // The drawn opacity, following moreBelow().
    double opacity() const { return opacity_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QScrollArea* scroll_;
    bool moreBelow_ = false;
    double opacity_ = 0;
    QVariantAnimation transition_;
};

} // namespace qc::permissionsui
