#pragma once

#include "ui-kit/common/Binding.h"
#include "ui-kit/common/ChoiceOption.h"
#include "ui-kit/common/Spring.h"

#include <QColor>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qc {

class OverhangEffect;

// A segmented picker whose chosen segment sits on a tinted pill that glides to a new choice.
// It shows symbol-and-label segments, else label-only, else symbol-only, whichever fits first.
class GlassSegmented : public QWidget {
    Q_OBJECT
public:
    enum class Style { Both, Text, Icon };
    struct Item {
        QString label;
        QString icon;
    };

    GlassSegmented(std::vector<Item> items, QColor tint, std::function<bool(std::size_t)> isSelected,
                   std::function<void(std::size_t)> choose, std::function<QString(std::size_t)> help,
                   QWidget* parent = nullptr);

    template <class Value>
    static GlassSegmented* make(Binding<Value> selection, std::vector<ChoiceOption<Value>> options, QColor tint,
                                std::function<QString(const Value&)> help = {}, QWidget* parent = nullptr)
    {
        std::vector<Item> items;
        std::vector<Value> values;
        for (auto& o : options) {
            items.push_back({o.label, o.icon.value_or(QString())});
            values.push_back(o.value);
        }
        return new GlassSegmented(
            std::move(items), tint, [selection, values](std::size_t i) { return selection.get() == values[i]; },
            [selection, values](std::size_t i) { selection.set(values[i]); },
            [help, values](std::size_t i) { return help ? help(values[i]) : QString(); }, parent);
    }

    // "label" alone, or "label: help" when there is an explanation.
    static QString toolTipFor(const QString& label, const QString& help);

    // The strips on offer, in order of preference, and the one shown in the current width.
    std::vector<Style> offeredStyles() const;
    Style shownStyle() const;
    QSizeF stripSize(Style style) const;
    QRectF segmentRect(std::size_t index, Style style) const;
    std::optional<std::size_t> selectedIndex() const;
    // The pill's frame as drawn now (it moves while the selection animates).
    QRectF pillRect() const;

    // Shows the bound selection again; the pill glides when it changed.
    void refresh();
    void chooseSegment(std::size_t index);
    std::size_t count() const { return items_.size(); }
    const QString& label(std::size_t index) const { return items_.at(index).label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double segmentWidth(std::size_t index, Style style) const;
    QPointF stripOrigin(Style style) const;
    std::optional<std::size_t> segmentAt(const QPointF& point) const;
    void paintPill(QPainter& painter, const QRectF& pill) const;

    std::vector<Item> items_;
    QColor tint_;
    std::function<bool(std::size_t)> isSelected_;
    std::function<void(std::size_t)> choose_;
    std::function<QString(std::size_t)> help_;
    std::optional<std::size_t> current_;
    std::optional<std::size_t> previous_;
    QRectF pillFrom_;
    SpringValue glide_;
    OverhangEffect* glow_;
};

}  // namespace qc
