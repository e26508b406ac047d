#pragma once

#include <QLayout>
#include <QPointF>
#include <QSizeF>

#include <limits>
#include <optional>
#include <vector>

namespace qc {

// Where a flow places its children: the top-left corner of each and the size of the whole.
struct FlowPlacement {
    std::vector<QPointF> origins;
    QSizeF size;
};

// Lines its children up left to right at their ideal sizes and wraps them into further rows
// when the width runs out; the first child of a row stays even when it alone is too wide.
class DrawerFlow : public QLayout {
public:
    DrawerFlow(double spacing, double rowSpacing, QWidget* parent = nullptr);
    ~DrawerFlow() override;

    static FlowPlacement rows(const std::vector<QSizeF>& sizes, double maxWidth, double spacing, double rowSpacing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    FlowPlacement place(double maxWidth) const;

    double spacing_;
    double rowSpacing_;
    std::vector<QLayoutItem*> items_;
};

// Offers its single child at most `width`.
class CapWidth : public QLayout {
public:
    explicit CapWidth(double width, QWidget* parent = nullptr);
    ~CapWidth() override;

    // The width the child is offered under a proposal (none: the width is left open).
    static double offered(double cap, std::optional<double> proposed);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QLayoutItem* child() const;

    double cap_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace qc
