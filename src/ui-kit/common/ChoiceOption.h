#pragma once

#include <QString>

#include <optional>

namespace qc {

// One option of a picker: the value it stands for, its label and an optional symbol name.
template <class Value>
struct ChoiceOption {
    Value value;
    QString label;
    std::optional<QString> icon;
};

}  // namespace qc
