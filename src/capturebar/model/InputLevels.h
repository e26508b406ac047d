#pragma once

#include <QObject>

#include <vector>

namespace qc::bar {

// What the bar shows of the input monitor: twelve microphone levels from 0 to 1 and the two
// verdicts. `changed` follows every new reading. Main thread.
class InputLevels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::vector<double> levels() const = 0;
    virtual bool micSilent() const = 0;
    virtual bool cameraBlack() const = 0;

signals:
    void changed();
};

// Readings set from outside: the stand-in until the session's monitor is joined, and the one
// tests drive.
class SetLevels : public InputLevels {
    Q_OBJECT
public:
    using InputLevels::InputLevels;
    std::vector<double> levels() const override { return levels_; }
    bool micSilent() const override { return silent_; }
    bool cameraBlack() const override { return black_; }
    void set(std::vector<double> levels, bool silent, bool black)
    {
        levels_ = std::move(levels);
        silent_ = silent;
        black_ = black;
        emit changed();
    }

private:
    std::vector<double> levels_ = std::vector<double>(12, 0.0);
    bool silent_ = false;
    bool black_ = false;
};

} // namespace qc::bar
