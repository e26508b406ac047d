#pragma once

#include "ui-kit/common/Binding.h"
#include "ui-kit/common/ControlSize.h"
#include "ui-kit/common/Spring.h"

#include <QAbstractButton>
#include <QColor>

namespace qc {

// An on/off switch bound to a Boolean owned elsewhere; its on state is drawn in `tint`.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    Switch(Binding<bool> isOn, ControlSize size, QColor tint, QWidget* parent = nullptr);

    // Shows the bound value again, sliding the knob when it changed.
    void refresh();
    bool isOn() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Binding<bool> isOn_;
    ControlSize size_;
    QColor tint_;
    SpringValue knob_;
};

}  // namespace qc
