#pragma once

#include "ui-kit/common/Binding.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QMenu;

namespace qc {

class MenuLabel;

// A setting chosen from a compact pop-up menu at the right of its title.
class MenuRow : public QWidget {
    Q_OBJECT
public:
    struct Choices {
        std::size_t count = 0;
        std::function<QString(std::size_t)> labelAt;
        std::function<bool(std::size_t)> isCurrent;
        std::function<void(std::size_t)> choose;
        std::function<QString()> currentLabel;
    };

    MenuRow(const QString& title, Choices choices, QWidget* parent = nullptr);

    template <class Value>
    static MenuRow* make(const QString& title, Binding<Value> selection, std::vector<Value> options,
                         std::function<QString(const Value&)> label, QWidget* parent = nullptr)
    {
        Choices c;
        c.count = options.size();
        c.labelAt = [options, label](std::size_t i) { return label(options[i]); };
        c.isCurrent = [options, selection](std::size_t i) { return selection.get() == options[i]; };
        c.choose = [options, selection](std::size_t i) { selection.set(options[i]); };
        c.currentLabel = [selection, label] { return label(selection.get()); };
        return new MenuRow(title, std::move(c), parent);
    }

    void refresh();
    MenuLabel* button() const { return button_; }
    // The menu as it opens now: one checkable item per option, the current one checked.
    QMenu* buildMenu();

private:
    Choices choices_;
    MenuLabel* button_;
};

}  // namespace qc
