#pragma once

#include <QWidget>

#include <cstddef>
#include <vector>

namespace qc {

// Index of the first candidate whose ideal width is not greater than `offered`; the last one
// when none fits. Heights play no part. Expects at least one candidate.
std::size_t firstThatFits(const std::vector<double>& idealWidths, double offered);

// Shows the first of its candidate widgets whose ideal width fits the width it is given, at
// that candidate's ideal size, aligned by `alignment`; the last candidate when none fits.
class FirstThatFits : public QWidget {
    Q_OBJECT
public:
    explicit FirstThatFits(std::vector<QWidget*> candidates, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                           QWidget* parent = nullptr);

    QWidget* shown() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void choose();

    std::vector<QWidget*> candidates_;
    Qt::Alignment alignment_;
    std::size_t shown_ = 0;
};

}  // namespace qc
