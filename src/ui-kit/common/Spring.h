#pragma once

#include <functional>

class QObject;
class QVariantAnimation;

namespace qc {

// A spring given by its response time (seconds) and damping fraction (1 = critically damped).
struct Spring {
    double response = 0.18;
    double damping = 1.0;

    // Fraction of the way from start to target after `seconds`, starting at rest: 0 at the
    // start, settling on 1 (an underdamped spring passes 1 before it settles).
    double progress(double seconds) const;
    // Time after which the spring stays within a thousandth of its target.
    double settleTime() const;

    static Spring standard() { return {0.18, 1.0}; }
};

// Drives one number toward a target along a spring, calling `onStep` after every change.
// Owned by a QObject parent (normally the widget that draws with the value).
class SpringValue {
public:
    SpringValue(QObject* owner, Spring spring, double initial, std::function<void()> onStep);
    ~SpringValue();
    SpringValue(const SpringValue&) = delete;
    SpringValue& operator=(const SpringValue&) = delete;

    double value() const { return value_; }
    double target() const { return target_; }
    bool running() const;
    // Moves toward `target`; without animation the value jumps there at once.
    void setTarget(double target, bool animated = true);

private:
    Spring spring_;
    double value_;
    double from_;
    double target_;
    std::function<void()> onStep_;
    QVariantAnimation* animation_;
};

}  // namespace qc
