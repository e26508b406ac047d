// GoogleTest and Qt come before Xlib, whose macros (None, Bool) would break them.
#include <gtest/gtest.h>

#include "captureui/countdown/Countdown.h"
#include "captureui/countdown/CountdownBadge.h"
#include "support/EventLoop.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>
#include <xcb/xcb.h>

#include "support/x11/TakenIn.h"
#include "support/x11/ScreenCheck.h"
#include "platform/input/FakeInput.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace qc {
namespace {

class CountdownOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // A plain window behind the badge, so that what the badge leaves alone can be seen.
        behind_ = x11::test::plainWindow(display_, "Behind the badge", x11::Rect{560, 290, 800, 500}, 0x2E6FB5);
        ASSERT_TRUE(behind_);
        input_.moveTo(960, 540);
    }
    void TearDown() override
    {
        behind_.reset();
        XCloseDisplay(display_);
    }

    // Runs a count to its answer, with the seconds it took.
    std::pair<bool, double> count(int seconds)
    {
        QElapsedTimer clock;
        clock.start();
        const bool result = QCoro::waitFor(countdown_.run(seconds));
        return {result, clock.elapsed() / 1000.0};
    }

    ::Display* display_ = nullptr;
    std::unique_ptr<x11::test::TestWindow> behind_;
    qc::test::FakeInput input_;
    Countdown countdown_;
};

TEST_F(CountdownOnScreen, NothingToCountAnswersAtOnce)
{
    for (int seconds : {0, -3}) {
        auto task = countdown_.run(seconds);
        // Answered before the caller waits at all, and no badge was made.
        EXPECT_TRUE(task.isReady()) << seconds;
        EXPECT_EQ(countdown_.badge(), nullptr);
        EXPECT_TRUE(QCoro::waitFor(task)) << seconds;
    }
}

TEST_F(CountdownOnScreen, ThreeSecondsShowThreeTwoOneThenAnswerTrue)
{
    qc::test::spinEventLoop(0.2);
    const QImage before = x11::test::rootImage(display_);
    std::vector<int> seen;
    QImage during;
    QTimer sampler;
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (const CountdownBadge* badge = countdown_.badge(); badge != nullptr && (seen.empty() || seen.back() != badge->remaining()))
            seen.push_back(badge->remaining());
    });
    sampler.start();
    // The screen as it is once the badge has been drawn, however late a busy machine draws it.
    const QPoint centre(960, 540);
    const int r = CountdownBadge::kSide / 2;
    const QColor ring = Theme::record();
    QTimer grabber;
    grabber.setInterval(50);
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        QImage now = x11::test::rootImage(display_);
        if (x11::test::near(now.pixel(centre + QPoint(0, -r + 2)), ring.rgb(), 50)) {
            during = std::move(now);
            grabber.stop();
        }
    });
    grabber.start();
    const auto [result, took] = count(3);
    grabber.stop();
    sampler.stop();
    EXPECT_TRUE(result);
    EXPECT_GE(took, 2.9);
    EXPECT_LT(took, 6.0);  // a loaded machine stretches each tenth a little
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(countdown_.badge(), nullptr);

    ASSERT_FALSE(during.isNull()) << "no grab during the count showed the badge's ring";
    const QString path = x11::test::keepScreenshot(during, QStringLiteral("countdown"));
    SCOPED_TRACE(path.toStdString());
    // The badge is centred on the screen under the pointer: its red ring runs along its edge...
    EXPECT_TRUE(x11::test::near(during.pixel(centre + QPoint(0, -r + 2)), ring.rgb(), 50))
        << std::hex << during.pixel(centre + QPoint(0, -r + 2));
    EXPECT_TRUE(x11::test::near(during.pixel(centre + QPoint(r - 3, 0)), ring.rgb(), 50));
    // ...inside it is dark, and outside it the screen is as it was.
    EXPECT_LT(qGray(during.pixel(centre + QPoint(-r + 20, 0))), 60);
    for (QPoint p : {centre + QPoint(-r - 6, 0), centre + QPoint(r - 6, r - 6), QPoint(10, 10), QPoint(1900, 1000)})
        EXPECT_EQ(during.pixel(p), before.pixel(p)) << p.x() << ", " << p.y();
    EXPECT_EQ(during.pixel(centre + QPoint(-r - 6, 0)), 0xFF2E6FB5u);
}

TEST_F(CountdownOnScreen, EscapeAnywhereAbandonsTheCount)
{
    QTimer::singleShot(1450, [&] { input_.tap(XK_Escape); });
    const auto [result, took] = count(3);
    EXPECT_FALSE(result);
    EXPECT_GE(took, 1.4);
    EXPECT_LT(took, 2.7);  // well before a full count's three seconds, even on a busy machine
    EXPECT_EQ(countdown_.badge(), nullptr);
}

// A focused window of this application, counting the Escapes it is given.
class EscapeCounter : public QWidget {
public:
    int escapes = 0;
    // The X server's time of each Escape key event the window got.
    std::vector<std::uint32_t> escapeTimes;

    // Shows the window and waits until it has the keyboard: the X server's focus, not only Qt's
    // word. Qt can count the window active before its own request for the focus has reached the
    // server, and a key pressed in between goes where the focus was.
    bool showWithTheKeyboard(::Display* display)
    {
        setGeometry(100, 100, 300, 200);
        show();
        activateWindow();
        return x11::test::spinUntil([&] {
            ::Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            return isActiveWindow() && focused == ::Window(winId());
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            escapeTimes.push_back(static_cast<std::uint32_t>(event->timestamp()));
        }
        QWidget::keyPressEvent(event);
    }
};

TEST_F(CountdownOnScreen, EscapeInOurOwnWindowStopsTheCountWithoutReachingTheWindow)
{
    EscapeCounter window;
    ASSERT_TRUE(window.showWithTheKeyboard(display_));
    input_.tap(XK_Escape);
    ASSERT_TRUE(x11::test::spinUntil([&] { return window.escapes == 1; }));

    QTimer::singleShot(600, [&] { input_.tap(XK_Escape); });
    const auto [result, took] = count(3);
    EXPECT_FALSE(result);
    EXPECT_LT(took, 2.0);
    // Once the window has taken in every key event sent to it by then.
    ASSERT_TRUE(x11::test::letTakeIn());
    EXPECT_EQ(window.escapes, 1);
}

// Xlib's KeyPress would hide Qt's.
#pragma push_macro("KeyPress")
#undef KeyPress
// Holds back the first Escape key event our windows get, as a busy application's own connection
// to the server can hand it over after the display's raw events told of the press.
class EscapeHeldBack : public QObject {
public:
    EscapeHeldBack() { QCoreApplication::instance()->installEventFilter(this); }
    std::unique_ptr<QEvent> held;
    QPointer<QObject> receiver;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (held || event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        held.reset(event->clone());
        receiver = watched;
        return true;
    }
};
#pragma pop_macro("KeyPress")

// The X server's times of the key presses that reach the application's own connection, before
// Qt makes key events of them.
class KeyPressesArriving : public QAbstractNativeEventFilter {
public:
    KeyPressesArriving() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~KeyPressesArriving() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    std::vector<std::uint32_t> times;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
            times.push_back(reinterpret_cast<const xcb_key_press_event_t*>(event)->time);
        return false;
    }
};

TEST_F(CountdownOnScreen, AnEscapeKeyEventThatReachesOurWindowAfterTheCountEndedIsStillKeptFromIt)
{
    EscapeCounter window;
    ASSERT_TRUE(window.showWithTheKeyboard(display_));
    KeyPressesArriving arriving;

    std::unique_ptr<EscapeHeldBack> holder;
    QTimer::singleShot(600, [&] {
        // Installed after the count's own watch, so it sees the key event first.
        holder = std::make_unique<EscapeHeldBack>();
        input_.tap(XK_Escape);
    });
    const auto [result, took] = count(3);
    EXPECT_FALSE(result);
    EXPECT_LT(took, 2.5);
    // The press's key event reaches the application before the count has ended, and the holder
    // keeps it back until now, or after, as on a busy machine, when the count's watch is gone.
    ASSERT_TRUE(x11::test::spinUntil([&] { return !arriving.times.empty(); }))
        << "the Escape's key event never reached the application";
    std::printf("the Escape's key event came %s the count ended\n", holder->held ? "before" : "after");
    if (holder->held)
        QCoreApplication::sendEvent(holder->receiver, holder->held.get());
    holder.reset();

    // The next press is the window's again, and the only one it gets.
    input_.tap(XK_Escape);
    ASSERT_TRUE(x11::test::spinUntil([&] {
        return arriving.times.size() >= 2 && !window.escapeTimes.empty() && window.escapeTimes.back() == arriving.times[1];
    })) << "the window got " << window.escapes << " Escapes";
    EXPECT_EQ(window.escapeTimes, std::vector<std::uint32_t>{arriving.times[1]}) << "the count's Escape reached the window";
}

} // namespace
} // namespace qc
