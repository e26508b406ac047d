#pragma once

#include "ui-kit/common/Spring.h"

#include <QAbstractButton>

#include <functional>

namespace qc {

// What a tile shows in the width it has: the symbol and label side by side when they fit, else
// the label alone (shrunk to at most 80 %, then cut with an ellipsis), or the symbol alone when
// there is no label.
struct TileFit {
    bool icon = false;
    bool label = false;
    double scale = 1.0;
    bool elide = false;

    static TileFit choose(double iconWidth, double labelWidth, double offered);
    static constexpr double kGap = 6;
    static constexpr double kMinimumScale = 0.8;
};

// One option of a tile grid: a plain button that draws its own fill, border and, when its
// option is the selection, the accent glow.
class ChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    ChoiceTile(QString label, QString icon, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected, bool animated = true);
    void setContent(QString label, QString icon);
    bool isSelected() const { return selected_; }
    bool isHovering() const { return hovering_; }
    TileFit fit() const;
    // The selection glow, in the tile's own coordinates; the grid draws it under its tiles so
    // that it is not cut off at the tile's edges.
    void paintGlow(QPainter& painter) const;
    void setGlowChanged(std::function<void()> changed) { glowChanged_ = std::move(changed); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double kMinimumHeight = 34;
    static constexpr double kSidePadding = 6;
    static constexpr double kCornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintStack(QPainter& painter) const;
    QFont labelFont() const;

    QString label_;
    QString icon_;
    bool selected_;
    bool hovering_ = false;
    SpringValue amount_;
    std::function<void()> glowChanged_;
};

}  // namespace qc
