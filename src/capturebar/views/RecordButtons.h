#pragma once

#include "ui-kit/common/Spinner.h"

#include <QAbstractButton>
#include <QTimer>

namespace qc::bar {

// The red "Rec" capsule that starts a take; while the take is starting its dot turns into a
// spinner.
class RecordButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RecordButton(QWidget* parent = nullptr);
    void setStarting(bool starting);
    bool starting() const { return starting_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool starting_ = false;
    int spin_ = 0;
    QTimer spinner_;
};

// The round red stop button of a running take.
class StopButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StopButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 38}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// Paints a focus ring around a capsule or circle that fills `box`.
void paintFocusRing(class QPainter& painter, const QRectF& box);

} // namespace qc::bar
