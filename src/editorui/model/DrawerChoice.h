#pragma once

#include <QString>

namespace qc::editorui {

// One choice of a drawer picker: the value, its label, its symbol (empty: none) and its tooltip.
template <class Value>
struct DrawerChoice {
    Value value;
    QString label;
    QString icon;
    QString help;
};

}  // namespace qc::editorui
