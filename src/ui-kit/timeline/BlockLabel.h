#pragma once

#include <QColor>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace qc {

// The text inside a timeline block: the first of its label forms that fits the block's width,
// else the symbol alone, else nothing. It lets the pointer through to the block beneath.
class BlockLabel : public QWidget {
    Q_OBJECT
public:
    BlockLabel(std::optional<QString> icon, std::vector<QString> variants, QColor colour, QWidget* parent = nullptr);

    // The label forms to try: empty ones and repeats dropped, first occurrences kept in order.
    static std::vector<QString> candidates(const std::vector<QString>& variants);
    // Tooltip text: the first form as given, or none.
    static QString toolTipText(const std::vector<QString>& variants);

    // Ideal widths of every candidate in order: the forms, the symbol alone (when there is a
    // symbol) and the empty view last.
    std::vector<double> candidateWidths() const;
    // The form shown in `width` (empty for the symbol alone or for nothing) and whether the
    // symbol is drawn.
    struct Shown {
        QString text;
        bool icon = false;
    };
    Shown shownFor(double width) const;

    // Draws the label for `icon` and `variants` centred in `box`, for views that draw their
    // blocks themselves.
    static void paint(QPainter& painter, const QRectF& box, const QString& icon, const std::vector<QString>& variants,
                      const QColor& colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static std::vector<double> widthsFor(const QString& icon, const std::vector<QString>& candidates);
    static Shown shownFor(const QString& icon, const std::vector<QString>& candidates, double width);
    static void paintShown(QPainter& painter, const QRectF& box, const QString& icon, const Shown& shown,
                           const QColor& colour);

    QString icon_;
    std::vector<QString> candidates_;
    QColor colour_;
};

}  // namespace qc
