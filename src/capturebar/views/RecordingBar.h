#pragma once

#include "capturebar/views/BarContext.h"
#include "ui-kit/common/Meter.h"
#include "ui-kit/common/Readout.h"

#include <QLabel>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace qc::bar {

class RoundButton;
class StopButton;
class WarningBadge;

// The red dot that breathes while a take runs, or the pause symbol while it is paused.
class LiveIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LiveIndicator(QWidget* parent = nullptr);
    void setPaused(bool paused);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool paused_ = false;
    QVariantAnimation pulse_;
};

// The microphone's twelve level bars, the newest last; screen readers hear it as "Microphone
// level" with the newest in tenths.
class LevelBars : public Meter {
    Q_OBJECT
public:
    explicit LevelBars(QWidget* parent = nullptr);
    void setLevels(std::vector<double> levels, bool silent);
    double level() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> levels_;
    bool silent_ = false;
};

// The bar while a take runs: the live indicator, the clock, the inputs' levels and problems,
// pause or resume, restart, delete and stop.
class RecordingBar : public QWidget {
    Q_OBJECT
public:
    explicit RecordingBar(BarContext context, QWidget* parent = nullptr);
    void refresh();

    Readout* clock() const { return clock_; }
    LevelBars* levelBars() const { return levels_; }
    RoundButton* pauseButton() const { return pause_; }
    RoundButton* restartButton() const { return restart_; }
    RoundButton* deleteButton() const { return delete_; }
    StopButton* stopButton() const { return stop_; }
    WarningBadge* problems() const { return problems_; }

private:
    void tick();

    BarContext context_;
    LiveIndicator* live_;
    Readout* clock_;
    LevelBars* levels_;
    WarningBadge* problems_;
    RoundButton* pause_;
    RoundButton* restart_;
    RoundButton* delete_;
    StopButton* stop_;
    QTimer ticker_;
};

} // namespace qc::bar
