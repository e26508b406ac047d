#pragma once

#include <qcoro/qcorotask.h>

namespace qc {

class CountdownBadge;

// Counts a few seconds down in a round badge in the middle of the screen under the pointer
// before a take starts; Escape, pressed anywhere, abandons the start.
// Main thread only; the owner keeps one for the application's life.
class Countdown {
public:
    Countdown();
    ~Countdown();
    Countdown(const Countdown&) = delete;
    Countdown& operator=(const Countdown&) = delete;

    // Shows `seconds`, `seconds` − 1, …, 1 for a second each and answers true about `seconds`
    // seconds later, or false within a tenth of a second of Escape. Zero or fewer answer true
    // at once without showing anything. Suspends the caller on the main thread; one run at a
    // time.
    QCoro::Task<bool> run(int seconds);

    // The badge while a count runs (null otherwise, and when there is no screen).
    const CountdownBadge* badge() const { return badge_; }

private:
    void hide();

    CountdownBadge* badge_ = nullptr;
};

} // namespace qc
