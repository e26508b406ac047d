#pragma once

#include <QLayout>
#include <QPointF>
#include <QSizeF>

#include <limits>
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
    Q_OBJECT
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

}  // namespace qc
