#pragma once

#include <QLabel>
#include <QString>

namespace qc {

// A text that shows a changing value (a clock, a time) and that the keyboard can rest on.
// Screen readers hear its title with the text it shows when the focus reaches it or when they
// ask, read afresh each time, and nothing as the text changes: a clock that ticks would
// otherwise speak over everything else. It draws the focus ring while it has the keyboard.
class Readout : public QLabel {
    Q_OBJECT
public:
    explicit Readout(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // "<title> <text>", what screen readers hear.
    QString spoken() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

}  // namespace qc
