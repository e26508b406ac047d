#pragma once

#include "ui-kit/common/Binding.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace qc {

class Switch;

// A setting with a title, an optional description and a small switch at the right, level with
// the first line of the title however far the texts wrap.
class ToggleRow : public QWidget {
    Q_OBJECT
public:
    ToggleRow(const QString& title, std::optional<QString> description, Binding<bool> isOn, QWidget* parent = nullptr);

    void refresh();
    Switch* toggle() const { return switch_; }

private:
    Switch* switch_;
};

}  // namespace qc
