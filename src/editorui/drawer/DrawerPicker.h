#pragma once

#include "editorui/model/DrawerChoice.h"
#include "ui-kit/drawer/GlassSegmented.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace qc::editorui {

// A segmented picker over `choices` bound to `selection`: each segment shows its label (and
// icon, when it has one) and the chosen one's help is the picker's tooltip. `name` is what
// screen readers call it; `key` names it among the drawer's controls.
template <class Value>
GlassSegmented* drawerPicker(Binding<Value> selection, const std::vector<DrawerChoice<Value>>& choices, QColor tint,
                             const QString& name, const QString& key)
{
    std::vector<ChoiceOption<Value>> options;
    for (const auto& c : choices)
        options.push_back({c.value, c.label, c.icon.isEmpty() ? std::nullopt : std::optional(c.icon)});
    auto helps = choices;
    auto* segmented = GlassSegmented::make<Value>(selection, options, tint, [helps](const Value& v) {
        for (const auto& c : helps)
            if (c.value == v) return c.help;
        return QString();
    });
    segmented->setAccessibleName(name);
    segmented->setObjectName(key);
    return segmented;
}

} // namespace qc::editorui
