#pragma once

#include <QProgressBar>

namespace qc {

// A bar of work done (0 to 1) that moves smoothly on screen while screen readers hear of it
// in tenths. Each change of a bar's value is an event of its own on the accessibility bus: a
// bar that told each percent would send a hundred during one export, and a screen reader on a
// busy machine, behind by that many, drops what it has queued that the keyboard is not on,
// the sentence that says the work is done included. `value()` is the tenth it reports, in
// percent (0, 10, … 100).
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void setProgress(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double shown_ = 0;
};

} // namespace qc
