#pragma once

#include "ui-kit/common/Spring.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace qc::bar {

// A round icon button of the bar on its circle backing. As a toggle (checkable) its symbol and
// colour follow the checked state and the backing lights up while it is on; the recording
// bar's buttons have neither an on look nor a hover look.
class RoundButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString onIcon;
        QString offIcon;
        bool lightsUp = true; // toggles light up and answer hovering
    };

    RoundButton(Look look, QWidget* parent = nullptr);
    void setLook(Look look);
    QSize sizeHint() const override { return {34, 34}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool isHovering() const { return hovering_; }
    // How far the backing is lit: follows the checked state on a spring.
    double lit() const { return lit_.value(); }

signals:
    void rightClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    Look look_;
    bool hovering_ = false;
    SpringValue lit_;
};

} // namespace qc::bar
