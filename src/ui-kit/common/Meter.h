#pragma once

#include <QWidget>

namespace qc {

// A level drawn as it moves, such as a microphone's loudness. Screen readers hear its name and
// its level in tenths when they come to it (see MeterAccessible); it tells them nothing as it
// moves, which it does many times a second.
class Meter : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The level shown now, 0 to 1.
    virtual double level() const = 0;
};

}  // namespace qc
