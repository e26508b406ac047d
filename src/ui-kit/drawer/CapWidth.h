#pragma once

#include <QLayout>

#include <optional>
#include <vector>

namespace qc {

// Offers its single child at most `width`.
class CapWidth : public QLayout {
    Q_OBJECT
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
