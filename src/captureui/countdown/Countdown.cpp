/*
 * Counts down in a coroutine that wakes every tenth of a second, so the main thread stays free
 * while the badge shows the number. An Escape sets a shared flag that the loop reads on its next
 * wake. Each way out of the loop first ends the Escape watch and then retires the badge.
 */
#include "captureui/countdown/Countdown.h"

#include "captureui/countdown/CountdownBadge.h"
#include "captureui/overlay/GlobalInput.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace qc {

Countdown::Countdown() = default;

Countdown::~Countdown()
{
    hide();
}

QCoro::Task<bool> Countdown::run(int seconds)
{
    using namespace std::chrono_literals;
    if (seconds <= 0)
        co_return true;

    hide();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        badge_ = new CountdownBadge(screen->geometry(), seconds);
        badge_->showOnTop();
    }
    // Shared with the watcher, which may outlive this frame by a queued call.
    auto pressed = std::make_shared<bool>(false);
    overlay::GlobalInput::Callbacks callbacks;
    callbacks.escape = [pressed] { *pressed = true; };
    auto escape = std::make_unique<overlay::GlobalInput>(std::move(callbacks), overlay::GlobalInput::Escape::anywhere);

    int toShow = seconds;
    int tenths = 0;
    const auto finish = [&](bool result) {
        escape.reset();
        hide();
        return result;
    };
    // With `seconds` 3 the badge shows 3, 2 and 1 for ten wakes each, so true comes after thirty.
    // Without a screen the count runs just the same, only unseen.
    while (true) {
        co_await QCoro::sleepFor(100ms);
        if (*pressed)
            co_return finish(false);
        if (badge_ != nullptr)
            badge_->raiseOnTop();
        if (++tenths < 10)
            continue;
        if (toShow < 2)
            co_return finish(!*pressed);
        --toShow;
        tenths = 0;
        if (badge_ != nullptr)
            badge_->setRemaining(toShow);
    }
}

void Countdown::hide()
{
    if (badge_ == nullptr)
        return;
    badge_->retire();
    badge_ = nullptr;
}

} // namespace qc
