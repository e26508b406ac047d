// GoogleTest and Qt come before Xlib, whose macros (None, Bool) would break them.
#include <gtest/gtest.h>

#include "captureui/windowpick/WindowPickOverlay.h"
#include "captureui/windowpick/WindowPicker.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Windows.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include "support/x11/ScreenCheck.h"
#include "support/x11/TakenIn.h"
#include "support/x11/TestWindows.h"
#include "platform/input/FakeInput.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qc {
namespace {

using x11::test::spinUntil;

constexpr unsigned long kFront = 0x2E6FB5, kBack = 0x3A8A4A, kCover = 0x8A3A6A;

class WindowPickerOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        back_ = x11::test::plainWindow(display_, "Back window", {700, 200, 700, 600}, kBack, "BackApp");
        front_ = x11::test::plainWindow(display_, "Front window", {200, 150, 600, 450}, kFront, "FrontApp");
        cover_ = x11::test::plainWindow(display_, "Cover", {1100, 500, 500, 400}, kCover, "CoverApp");
        ASSERT_TRUE(back_ && front_ && cover_);
        // The last one mapped lies on top; wait until the stack says so.
        auto probe = x11::Connection::open();
        ASSERT_TRUE(probe);
        ASSERT_TRUE(x11::test::waitFor([&] {
            const auto list = x11::windows(probe->get());
            return !list.empty() && list.front().id == cover_->id();
        }));
        for (const x11::WindowInfo& w : x11::windows(probe->get()))
            if (w.id == front_->id() || w.id == back_->id())
                candidates_.push_back(w);
        ASSERT_EQ(candidates_.size(), 2u);
        picker_.onPick = [this](const x11::WindowInfo& w) { picked_.push_back(w.id); };
        picker_.onDismiss = [this] { ++dismissals_; };
    }
    void TearDown() override
    {
        picker_.hide();
        cover_.reset();
        front_.reset();
        back_.reset();
        XCloseDisplay(display_);
    }
    void showPicker()
    {
        picker_.show(candidates_);
        ASSERT_TRUE(spinUntil([&] { return !picker_.overlays().empty() && picker_.overlays().front()->isVisible(); }));
        settle();
    }
    void pointTo(int x, int y)
    {
        input_.moveTo(x, y);
        settle();
    }
    std::optional<std::uint32_t> hoveredId() const
    {
        return picker_.hovered() ? std::optional<std::uint32_t>(picker_.hovered()->window.id) : std::nullopt;
    }
    // Until the pickers' windows have taken in all sent to them and drawn it, and the window
    // manager has done what it was asked.
    static void settle() { EXPECT_TRUE(x11::test::letTakeIn()) << "the pickers did not take the input in"; }

    ::Display* display_ = nullptr;
    std::unique_ptr<x11::test::TestWindow> back_, front_, cover_;
    std::vector<x11::WindowInfo> candidates_;
    qc::test::FakeInput input_;
    WindowPicker picker_;
    std::vector<std::uint32_t> picked_;
    int dismissals_ = 0;
};

TEST_F(WindowPickerOnScreen, HoveringOutlinesTheCandidateAndAClickPicksIt)
{
    pointTo(1800, 1000);
    showPicker();
    EXPECT_FALSE(hoveredId());

    // Under the window that is no candidate, the candidate behind it is still hovered.
    pointTo(1200, 700);
    EXPECT_EQ(hoveredId(), back_->id());
    // Where both candidates lie, the front one.
    pointTo(750, 400);
    EXPECT_EQ(hoveredId(), front_->id());

    settle();
    const QImage screen = x11::test::rootImage(display_);
    const QString path = x11::test::keepScreenshot(screen, QStringLiteral("window-picker"));
    SCOPED_TRACE(path.toStdString());
    const QRectF frame = picker_.hovered()->frame;
    const int midY = int(frame.center().y());
    // The orange line runs along the inside of the window's frame.
    EXPECT_TRUE(x11::test::near(screen.pixel(int(frame.left()) + 1, midY), qRgb(255, 179, 64), 40))
        << std::hex << screen.pixel(int(frame.left()) + 1, midY);
    EXPECT_TRUE(x11::test::near(screen.pixel(int(frame.right()) - 2, midY), qRgb(255, 179, 64), 40));
    // The window itself, the other windows and the desktop show untouched around it.
    EXPECT_EQ(screen.pixel(int(frame.left()) + 40, midY), 0xFF000000u | kFront);
    EXPECT_EQ(screen.pixel(1200, 700), 0xFF000000u | kCover);
    EXPECT_EQ(screen.pixel(1300, 300), 0xFF000000u | kBack);
    // The label box sits dark in the middle.
    EXPECT_LT(qGray(screen.pixel(frame.center().toPoint() + QPoint(0, -25))), 60);

    input_.click();
    ASSERT_TRUE(spinUntil([&] { return !picked_.empty(); }));
    EXPECT_EQ(picked_, std::vector<std::uint32_t>{front_->id()});
    EXPECT_FALSE(picker_.showing());
    EXPECT_EQ(dismissals_, 0);
}

TEST_F(WindowPickerOnScreen, EscapeAndAClickOnNoCandidateCloseWithoutAChoice)
{
    pointTo(1200, 700);
    showPicker();
    input_.tap(XK_Escape);
    ASSERT_TRUE(spinUntil([&] { return dismissals_ == 1; }));
    EXPECT_FALSE(picker_.showing());

    pointTo(1800, 100);  // the desktop
    showPicker();
    input_.click();
    ASSERT_TRUE(spinUntil([&] { return dismissals_ == 2; }));
    EXPECT_TRUE(picked_.empty());
    EXPECT_FALSE(picker_.showing());
}

// Escape gives the keyboard back to the window of ours that had it, one that takes the focus
// only when handed it as the capture bar does, at the control that had it; a pick leaves it to
// the chosen window.
TEST_F(WindowPickerOnScreen, EscapeHandsTheKeyboardBackAndAPickDoesNot)
{
    QWidget lender(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    lender.setGeometry(1500, 950, 300, 80);
    auto* first = new QPushButton("First", &lender);
    auto* second = new QPushButton("Second", &lender);
    first->setGeometry(10, 10, 100, 40);
    second->setGeometry(150, 10, 100, 40);
    lender.show();
    ASSERT_TRUE(spinUntil([&] { return lender.windowHandle() && lender.windowHandle()->isExposed(); }));
    const auto lend = [&] {
        lender.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        lender.activateWindow();
        second->setFocus(Qt::TabFocusReason);
        return spinUntil([&] { return lender.isActiveWindow() && second->hasFocus(); });
    };
    ASSERT_TRUE(lend());
    lender.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    pointTo(1800, 100);
    showPicker();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == picker_.overlays().front(); }));
    input_.tap(XK_Escape);
    ASSERT_TRUE(spinUntil([&] { return dismissals_ == 1; }));
    EXPECT_TRUE(spinUntil([&] { return lender.isActiveWindow() && second->hasFocus(); }));

    ASSERT_TRUE(lend());
    lender.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    showPicker();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == picker_.overlays().front(); }));
    input_.tap(XK_Tab);
    ASSERT_TRUE(spinUntil([&] { return hoveredId() == front_->id(); }));
    input_.tap(XK_Return);
    ASSERT_TRUE(spinUntil([&] { return !picked_.empty(); }));
    settle();
    EXPECT_FALSE(lender.isActiveWindow());
}

TEST_F(WindowPickerOnScreen, TheKeyboardGoesFromWindowToWindowAndPicks)
{
    pointTo(1800, 100);  // the desktop
    showPicker();
    EXPECT_FALSE(hoveredId());
    // Front to back: the front window first, then the one behind; Return picks.
    input_.tap(XK_Tab);
    ASSERT_TRUE(spinUntil([&] { return hoveredId() == front_->id(); }));
    input_.tap(XK_Right);
    ASSERT_TRUE(spinUntil([&] { return hoveredId() == back_->id(); }));
    input_.tap(XK_Left);
    ASSERT_TRUE(spinUntil([&] { return hoveredId() == front_->id(); }));
    input_.tap(XK_Return);
    ASSERT_TRUE(spinUntil([&] { return !picked_.empty(); }));
    EXPECT_EQ(picked_, std::vector<std::uint32_t>{front_->id()});
}

TEST_F(WindowPickerOnScreen, UpdateWhileHiddenDoesNothingAndWhileShownCanClearTheHover)
{
    picker_.update(candidates_);
    EXPECT_FALSE(picker_.showing());

    pointTo(300, 300);
    showPicker();
    EXPECT_EQ(hoveredId(), front_->id());
    std::vector<x11::WindowInfo> onlyBack;
    std::copy_if(candidates_.begin(), candidates_.end(), std::back_inserter(onlyBack),
                 [&](const x11::WindowInfo& w) { return w.id == back_->id(); });
    picker_.update(onlyBack);
    EXPECT_FALSE(hoveredId());
}

} // namespace
} // namespace qc
