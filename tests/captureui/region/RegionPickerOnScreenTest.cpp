// GoogleTest and Qt come before Xlib, whose macros (None, Bool) would break them.
#include <gtest/gtest.h>

#include "captureui/region/RegionOverlay.h"
#include "captureui/region/RegionPicker.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"
#include "support/EventLoop.h"
#include "support/OrcaSpeech.h"

#include <QGuiApplication>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>
#include <QScreen>
#include <QWidget>

#include "support/x11/ScreenCheck.h"
#include "support/x11/TestWindows.h"
#include "platform/input/FakeInput.h"

#include <X11/Xatom.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace qc {
namespace {

using x11::test::spinUntil;

constexpr unsigned long kPlain = 0x2E6FB5;  // the window under the overlays

class RegionPickerOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        below_ = x11::test::plainWindow(display_, "Under the picker", x11::Rect{100, 100, 1200, 800}, kPlain);
        ASSERT_TRUE(below_);
        picker_.onChange = [this](std::optional<QRectF> r) { changes_.push_back(r); };
        picker_.onDismiss = [this] { ++dismissals_; };
    }
    void TearDown() override
    {
        picker_.hide();
        below_.reset();
        XCloseDisplay(display_);
    }

    void showPicker()
    {
        picker_.show();
        ASSERT_TRUE(spinUntil([&] { return !picker_.windows().empty() && picker_.windows().front()->isVisible(); }));
        settle();
    }
    static void settle(double seconds = 0.15) { qc::test::spinEventLoop(seconds); }
    void dragThrough(std::vector<QPoint> path)
    {
        input_.moveTo(path.front().x(), path.front().y());
        settle();
        input_.button(1, true);
        settle();
        for (std::size_t i = 1; i < path.size(); ++i) {
            input_.moveTo(path[i].x(), path[i].y());
            settle(0.08);
        }
        input_.button(1, false);
        settle();
    }

    ::Display* display_ = nullptr;
    std::unique_ptr<x11::test::TestWindow> below_;
    qc::test::FakeInput input_;
    RegionPicker picker_;
    std::vector<std::optional<QRectF>> changes_;
    int dismissals_ = 0;
};

TEST_F(RegionPickerOnScreen, ADragDrawsTheAreaStepByStepAndTheOverlayShowsIt)
{
    showPicker();
    // The overlays are this process's windows, which the screen recorder keeps out.
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display_, Window(picker_.windows().front()->xWindow()), pidAtom, 0, 1, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(long(*reinterpret_cast<unsigned long*>(data)), long(getpid()));
    XFree(data);

    dragThrough({{400, 300}, {420, 310}, {600, 450}, {800, 600}});
    ASSERT_GE(changes_.size(), 3u);
    EXPECT_EQ(changes_.front(), QRectF(400, 300, 20, 10));
    EXPECT_EQ(changes_.back(), QRectF(400, 300, 400, 300));
    EXPECT_EQ(picker_.region(), QRectF(400, 300, 400, 300));

    settle(0.3);
    const QImage screen = x11::test::rootImage(display_);
    const QString path = x11::test::keepScreenshot(screen, QStringLiteral("region-picker"));
    SCOPED_TRACE(path.toStdString());
    const QRgb plain = 0xFF000000u | kPlain;
    // The white outline just outside the area's edges.
    EXPECT_TRUE(x11::test::near(screen.pixel(399, 450), qRgb(255, 255, 255), 40)) << std::hex << screen.pixel(399, 450);
    EXPECT_TRUE(x11::test::near(screen.pixel(600, 601), qRgb(255, 255, 255), 40)) << std::hex << screen.pixel(600, 601);
    // Inside the area and well outside it the window beneath shows untouched.
    for (QPoint p : {QPoint(450, 350), QPoint(780, 580), QPoint(300, 700), QPoint(1100, 200)})
        EXPECT_EQ(screen.pixel(p), plain) << p.x() << ", " << p.y();
    // The move handle is dark in the middle of the area.
    EXPECT_LT(qGray(screen.pixel(600 - 12, 450 - 12)), 80);
}

TEST_F(RegionPickerOnScreen, ALockedRatioHoldsDuringTheDrag)
{
    picker_.setRatio(CaptureRatio::r16x9);
    showPicker();
    dragThrough({{300, 200}, {350, 230}, {500, 380}, {700, 400}});
    ASSERT_GE(changes_.size(), 3u);
    for (const auto& r : changes_) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->topLeft(), QPointF(300, 200));
        EXPECT_NEAR(r->width() / r->height(), 16.0 / 9.0, 0.02) << r->width() << " x " << r->height();
    }
    EXPECT_EQ(picker_.region(), QRectF(300, 200, 400, 225));
}

TEST_F(RegionPickerOnScreen, ArrowKeysMoveAndResizeTheArea)
{
    picker_.setRegion(QRectF(400, 300, 400, 300));
    showPicker();
    input_.moveTo(600, 450);
    settle();
    input_.tap(XK_Right);
    ASSERT_TRUE(spinUntil([&] { return picker_.region() == QRectF(401, 300, 400, 300); }));
    input_.chord(XK_Control_L, XK_Up);
    ASSERT_TRUE(spinUntil([&] { return picker_.region() == QRectF(401, 290, 400, 300); }));
    input_.chord(XK_Shift_L, XK_Down);
    ASSERT_TRUE(spinUntil([&] { return picker_.region() == QRectF(401, 290, 400, 301); }));
    input_.key(XK_Control_L, true);
    input_.chord(XK_Shift_L, XK_Left);
    input_.key(XK_Control_L, false);
    ASSERT_TRUE(spinUntil([&] { return picker_.region() == QRectF(401, 290, 390, 301); }));
    EXPECT_EQ(changes_.size(), 4u);
    EXPECT_TRUE(picker_.showing());
}

// With no area, an arrow key puts one in the middle of the screen with the keyboard; Return then
// closes the overlays and keeps it, where Return before any area changed nothing.
TEST_F(RegionPickerOnScreen, TheKeyboardDrawsAnAreaAndReturnKeepsIt)
{
    picker_.setRatio(CaptureRatio::r16x9);
    showPicker();
    input_.moveTo(500, 500);
    settle();
    input_.tap(XK_Return);
    settle(0.3);
    EXPECT_TRUE(picker_.showing()) << "Return closed the picker without an area";
    input_.tap(XK_Left);
    ASSERT_TRUE(spinUntil([&] { return picker_.region().has_value(); }));
    EXPECT_EQ(*picker_.region(), QRectF(480, 270, 960, 540));
    // Told to a screen reader once the area has stayed put a moment.
    const QString told("16:9  \u00b7  960 \u00d7 540 at 480, 270, locked");
    EXPECT_TRUE(spinUntil([&] { return picker_.windows().front()->accessibleDescription() == told; }))
        << picker_.windows().front()->accessibleDescription().toStdString();
    input_.tap(XK_Left);
    ASSERT_TRUE(spinUntil([&] { return picker_.region() == QRectF(479, 270, 960, 540); }));
    input_.tap(XK_Return);
    ASSERT_TRUE(spinUntil([&] { return !picker_.showing(); }));
    EXPECT_EQ(picker_.region(), QRectF(479, 270, 960, 540));
    EXPECT_EQ(changes_.size(), 2u);
    EXPECT_EQ(dismissals_, 0);
}

// With Orca listening: the area moved from the keyboard is heard with its size and place once
// it stays put, though the bus's own event for the overlay's new description is one Orca
// cannot speak.
TEST_F(RegionPickerOnScreen, OrcaHearsTheAreasSizeAsTheKeyboardMovesIt)
{
    if (const auto why = qc::test::OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    qc::test::OrcaSpeech orca;
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    picker_.setRatio(CaptureRatio::r16x9);
    showPicker();
    input_.moveTo(500, 500);
    settle();
    ASSERT_TRUE(spinUntil([&] { return picker_.windows().front()->hasFocus(); }, 30)) << "the overlay has no keyboard";
    ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    for (const auto& [step, told] : {std::pair{XK_Left, QStringLiteral("960 \u00d7 540 at 480, 270")},
                                     std::pair{XK_Left, QStringLiteral("960 \u00d7 540 at 479, 270")}}) {
        orca.clear();
        input_.tap(step);
        EXPECT_TRUE(orca.waitFor([&](const QString& line) { return line.contains(told); }, 120))
            << "Orca did not say \"" << told.toStdString() << "\"; it said:\n" << orca.since();
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    }
    std::fprintf(stderr, "Orca on the last step: %s\n", orca.since().c_str());
}

// A window of ours that had the keyboard, one that takes the focus only when handed it as the
// capture bar does, gets it back at the control that had it when the picker closes by a key.
TEST_F(RegionPickerOnScreen, ClosingByAKeyHandsTheKeyboardBack)
{
    QWidget lender(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    lender.setGeometry(1300, 900, 300, 80);
    auto* first = new QPushButton("First", &lender);
    auto* second = new QPushButton("Second", &lender);
    first->setGeometry(10, 10, 100, 40);
    second->setGeometry(150, 10, 100, 40);
    lender.show();
    ASSERT_TRUE(spinUntil([&] { return lender.windowHandle() && lender.windowHandle()->isExposed(); }));
    for (const KeySym key : {XK_Escape, XK_Return}) {
        SCOPED_TRACE(key == XK_Escape ? "Escape" : "Return");
        picker_.setRegion(QRectF(400, 300, 400, 300));
        lender.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        lender.activateWindow();
        second->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(spinUntil([&] { return lender.isActiveWindow() && second->hasFocus(); }));
        // Gone as the bar's is when the keyboard leaves it.
        lender.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        showPicker();
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == picker_.windows().front(); }));
        if (key == XK_Return) {
            // Opened again over itself (a shape chosen with the mouse): the first window is still
            // the one to hand the keyboard back to.
            showPicker();
            ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == picker_.windows().front(); }));
        }
        input_.moveTo(600, 450);
        settle();
        input_.tap(key);
        ASSERT_TRUE(spinUntil([&] { return !picker_.showing(); }));
        EXPECT_TRUE(spinUntil([&] { return lender.isActiveWindow() && second->hasFocus(); }))
            << "the keyboard went to " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    }
    EXPECT_EQ(dismissals_, 1);
}

TEST_F(RegionPickerOnScreen, EscapeClosesTheOverlays)
{
    showPicker();
    input_.moveTo(500, 500);
    settle();
    input_.tap(XK_Escape);
    ASSERT_TRUE(spinUntil([&] { return dismissals_ == 1; }));
    EXPECT_FALSE(picker_.showing());
    settle(0.3);
    EXPECT_EQ(dismissals_, 1);
}

TEST_F(RegionPickerOnScreen, EscapeInAnotherOfOurWindowsIsLeftToIt)
{
    picker_.setRegion(QRectF(400, 300, 400, 300));
    showPicker();
    struct Window : QWidget {
        int escapes = 0;
        void keyPressEvent(QKeyEvent* event) override { escapes += event->key() == Qt::Key_Escape; }
    } window;
    window.setGeometry(1300, 100, 300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return window.isActiveWindow(); }));
    input_.tap(XK_Escape);
    ASSERT_TRUE(spinUntil([&] { return window.escapes == 1; }));
    settle(0.2);
    EXPECT_TRUE(picker_.showing());
    EXPECT_EQ(dismissals_, 0);
}

// Without a compositing manager the overlays take the pointer by grabbing it near the area; with
// one, their input shape does. The test desktop has none, so for the second case a window of the
// test owns the compositing manager's selection: what shows is then wrong, but input is not.
class RegionPickerInput : public RegionPickerOnScreen, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        if (owner_ != 0)
            XDestroyWindow(display_, owner_);
        RegionPickerOnScreen::TearDown();
    }
    void pretendCompositing()
    {
        owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False), owner_, CurrentTime);
        XSync(display_, False);
    }
    Window owner_ = 0;
};

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCompositing, RegionPickerInput, ::testing::Values(false, true));

TEST_P(RegionPickerInput, ClicksAwayFromTheAreaReachTheWindowBeneath)
{
    if (GetParam())
        pretendCompositing();
    picker_.setRegion(QRectF(400, 300, 400, 300));
    showPicker();
    ASSERT_EQ(picker_.windows().front()->composited(), GetParam());
    XSelectInput(display_, Window(below_->id()), ButtonPressMask);
    XSync(display_, False);
    auto pressesBelow = [&] {
        int presses = 0;
        XEvent event;
        while (XCheckTypedWindowEvent(display_, Window(below_->id()), ButtonPress, &event))
            ++presses;
        return presses;
    };
    pressesBelow();

    // 20 points left of the area: through to the window.
    input_.moveTo(380, 450);
    settle();
    input_.click();
    settle(0.3);
    EXPECT_EQ(pressesBelow(), 1);

    // 10 points left of the area: the picker takes it and drags the left edge.
    changes_.clear();
    dragThrough({{390, 450}, {350, 450}, {300, 450}});
    EXPECT_EQ(pressesBelow(), 0);
    ASSERT_FALSE(changes_.empty());
    EXPECT_EQ(picker_.region(), QRectF(300, 300, 500, 300));
}

} // namespace
} // namespace qc

namespace qc {
namespace {

TEST(RegionPickerScreens, DisplayIdAndFlipFollowTheScreens)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    auto connection = x11::Connection::open();
    ASSERT_TRUE(connection);
    const auto displays = x11::displays(connection->get());
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(RegionPicker::displayID(primary), displays.front().id);
    EXPECT_FALSE(RegionPicker::displayID(nullptr));
    // The mirror is the primary screen's height.
    EXPECT_EQ(RegionPicker::toFlipped(QRectF(100, 50, 300, 200)), QRectF(100, 830, 300, 200));
    EXPECT_EQ(RegionPicker::toGlobal(QRectF(100, 830, 300, 200)), QRectF(100, 50, 300, 200));
}

} // namespace
} // namespace qc
