#pragma once

#include "ui-kit/common/Shape.h"
#include "ui-kit/common/Spring.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QPainter;

namespace qc {

class OverhangEffect;
class PaintOverlay;

// The glass look of a timeline block, as painting steps for views that draw many blocks
// themselves. `selected` runs from 0 to 1 while a change of selection animates.
struct BlockSurface {
    // Opacity of the top of the fill gradient; the bottom is 0.2 less.
    static double fillOpacity(bool selected, bool hovering, bool faint);

    static void paintFill(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& colour,
                          double topOpacity);
    // The inner highlight and the border, drawn over the block's content.
    static void paintOverlay(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& colour,
                             double selected);
    static QColor glowColour(const QColor& colour, double selected);
    // The glow a selected block casts, drawn before the block itself; nothing when not selected.
    static void paintGlow(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& colour,
                          double selected);
    // Top opacity while `selected` animates between the two looks.
    static double animatedFillOpacity(double selected, bool hovering, bool faint);

    // A whole block for views that draw many: fill, label and overlay in that order, kept as one
    // picture per size, colour, state and label, so a repaint copies each block once. A block
    // whose selection is animating is drawn afresh.
    struct Look {
        double selected = 0;
        bool hovering = false;
        bool faint = false;
    };
    static void paintBlock(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& colour,
                           const Look& look, const QString& icon, const std::vector<QString>& variants,
                           const QColor& labelColour);

    static constexpr double kGlowRadius = 8;
};

// A block as a widget: dresses `content` (normally a BlockLabel, which fills it) in the block
// look and brightens while the pointer is over it.
class BlockSurfaceWidget : public QWidget {
    Q_OBJECT
public:
    BlockSurfaceWidget(Shape shape, QColor colour, QWidget* content, QWidget* parent = nullptr);

    void setSelected(bool selected, bool animated = true);
    void setFaint(bool faint);
    void setColour(QColor colour);
    bool isSelected() const { return selected_; }
    bool isHovering() const { return hovering_; }
    QWidget* content() const { return content_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintStack(QPainter& painter, bool withOverlay);

    Shape shape_;
    QColor colour_;
    QWidget* content_;
    bool selected_ = false;
    bool faint_ = false;
    bool hovering_ = false;
    SpringValue amount_;
    PaintOverlay* overlay_ = nullptr;
    OverhangEffect* glow_;
};

}  // namespace qc
