#pragma once

#include "ui-kit/common/Binding.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace qc {

class Switch;

// A titled switch that takes the full width, its title wrapping on the left.
class DrawerToggle : public QWidget {
    Q_OBJECT
public:
    DrawerToggle(const QString& title, Binding<bool> isOn, const QString& help, QColor tint, QWidget* parent = nullptr);

    void refresh();
    Switch* toggle() const { return switch_; }

private:
    Switch* switch_;
};

}  // namespace qc
