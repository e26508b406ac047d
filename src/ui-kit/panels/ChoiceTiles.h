#pragma once

#include "ui-kit/common/Binding.h"
#include "ui-kit/common/ChoiceOption.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qc {

class ChoiceTile;
class OverhangEffect;

// Consecutive runs of at most `perRow` indices out of `count`, as [begin, end) pairs; the last
// run holds the remainder.
std::vector<std::pair<std::size_t, std::size_t>> choiceTileRows(std::size_t count, int perRow);

// A grid of equal tiles, `perRow` to a full row, one per option; the tile of the selected
// option glows in the accent colour and a click selects a tile's option. The arrow keys, Home
// and End on a focused tile choose its neighbour, the first or the last.
class ChoiceTiles : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString label;
        QString icon;
    };

    ChoiceTiles(std::vector<Item> items, int perRow, std::function<bool(std::size_t)> isSelected,
                std::function<void(std::size_t)> choose, QWidget* parent = nullptr);

    template <class Value>
    static ChoiceTiles* make(Binding<Value> selection, std::vector<ChoiceOption<Value>> options, int perRow,
                             QWidget* parent = nullptr)
    {
        auto* grid = new ChoiceTiles({}, perRow, [](std::size_t) { return false; }, [](std::size_t) {}, parent);
        grid->setOptions(std::move(selection), std::move(options));
        return grid;
    }

    // New options (or a new binding). Tiles are kept by position, so a tile under the pointer
    // stays hovered when the options change but keep their count.
    template <class Value>
    void setOptions(Binding<Value> selection, std::vector<ChoiceOption<Value>> options)
    {
        std::vector<Item> items;
        std::vector<Value> values;
        for (auto& o : options) {
            items.push_back({o.label, o.icon.value_or(QString())});
            values.push_back(o.value);
        }
        setItems(
            std::move(items), [selection, values](std::size_t i) { return selection.get() == values[i]; },
            [selection, values](std::size_t i) { selection.set(values[i]); });
    }

    void setItems(std::vector<Item> items, std::function<bool(std::size_t)> isSelected,
                  std::function<void(std::size_t)> choose);

    // Marks the tiles again from the current selection, animating what changed.
    void refresh();
    ChoiceTile* tile(std::size_t index) const { return tiles_.at(index); }
    std::size_t count() const { return tiles_.size(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kSpacing = 8;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeTiles();
    int gridHeight() const;

    int perRow_;
    std::function<bool(std::size_t)> isSelected_;
    std::function<void(std::size_t)> choose_;
    std::vector<ChoiceTile*> tiles_;
    OverhangEffect* glow_ = nullptr;
};

}  // namespace qc
