// GoogleTest and Qt come before Xlib, whose macros (None, Bool) would break them.
#include <gtest/gtest.h>

#include "captureui/frame/FrameWindow.h"
#include "captureui/frame/RecordingFrame.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"
#include "platform/x11/Windows.h"
#include "support/EventLoop.h"

#include "support/x11/ScreenCheck.h"
#include "support/x11/TestWindows.h"
#include "platform/input/FakeInput.h"

#include <optional>

namespace qc {
namespace {

using x11::test::spinUntil;

// Fills the recorded window. It carries no alpha, so comparisons with a grabbed pixel add
// 0xFF000000.
constexpr unsigned long kPlain = 0x2E6FB5;
const QRgb kOrange = qRgb(255, 178, 63);

// Needs a running X server. The recorded window is created, the screen grabbed and events read
// through display_; probe_ is a second connection, used to look up and move windows.
class RecordingFrameOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        auto probe = x11::Connection::open();
        ASSERT_TRUE(probe);
        probe_.emplace(std::move(probe).value());
        recorded_ = x11::test::plainWindow(display_, "Recorded", x11::Rect{300, 250, 600, 400}, kPlain);
        ASSERT_TRUE(recorded_);
    }
    void TearDown() override
    {
        // The outline goes before the window it follows, and that window before the display
        // connection it was created with.
        frame_.hide();
        recorded_.reset();
        XCloseDisplay(display_);
    }
    QRectF recordedFrame()
    {
        // Looked up anew at each call, so polls see the window's current place. A failed lookup
        // gives an empty rectangle.
        const auto w = x11::window(probe_->get(), recorded_->id());
        return w ? QRectF(w->frame.x, w->frame.y, w->frame.width, w->frame.height) : QRectF();
    }
    // The screen once it shows the outline's orange at `point`, read again until it does (at
    // most a minute): the outline is drawn some turns after it is shown.
    QImage screenWithOrangeAt(QPoint point)
    {
        QImage screen;
        // The wait's result is dropped: after a timeout the last grab is returned, so callers
        // check the pixel themselves.
        spinUntil([&] {
            screen = x11::test::rootImage(display_);
            return x11::test::near(screen.pixel(point), kOrange, 40);
        });
        return screen;
    }

    ::Display* display_ = nullptr;
    std::optional<x11::Connection> probe_;
    std::unique_ptr<x11::test::TestWindow> recorded_;
    qc::test::FakeInput input_;
    RecordingFrame frame_;
};

TEST_F(RecordingFrameOnScreen, AWindowsOutlineFollowsItDirectlyAboveIt)
{
    frame_.show(RecordingFrame::Window{recorded_->id()}, false);
    ASSERT_FALSE(frame_.windows().empty());
    const QRectF at = recordedFrame();
    // `at` was read once, so the window has to stay put until the move further down.
    ASSERT_TRUE(spinUntil([&] { return frame_.windows().front()->target() == at; }));
    const int midY = int(at.center().y());
    // The line runs 3 wide outside the target. For a frame from x 300 to 900, the sampled columns
    // would be 298 and 901.
    const QImage screen = screenWithOrangeAt(QPoint(int(at.left()) - 2, midY));
    const QString path = x11::test::keepScreenshot(screen, QStringLiteral("recording-frame-window"));
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(x11::test::near(screen.pixel(int(at.left()) - 2, midY), kOrange, 40)) << std::hex
                                                                                      << screen.pixel(int(at.left()) - 2, midY);
    EXPECT_TRUE(x11::test::near(screen.pixel(int(at.right()) + 1, midY), kOrange, 40));
    // Compared exactly: the middle must show the window's own colour, neither covered nor
    // darkened.
    EXPECT_EQ(screen.pixel(int(at.center().x()), midY), 0xFF000000u | kPlain);

    // The outline window sits directly above the recorded window's frame.
    const auto info = x11::window(probe_->get(), recorded_->id());
    ASSERT_TRUE(info);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists the root's children from bottom to top, so the entry after the recorded
    // window's frame is the one directly above it.
    ASSERT_TRUE(XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count));
    // Copied so that Xlib's array can be freed before an assertion may leave the test.
    std::vector<Window> order(children, children + count);
    XFree(children);
    // Looked up by frame id because a window manager may reparent the window, and then its frame,
    // not the window itself, is the root's child.
    const auto below = std::find(order.begin(), order.end(), Window(info->frameId));
    ASSERT_NE(below, order.end());
    ASSERT_NE(below + 1, order.end());
    EXPECT_EQ(*(below + 1), Window(frame_.windows().front()->xWindow()));

    // Moved: the outline follows within a few ticks.
    ASSERT_TRUE(x11::moveResize(probe_->get(), recorded_->id(),
                                x11::Rect{int(at.x()) + 200, int(at.y()) + 100, int(at.width()), int(at.height())}));
    // The window's own move is awaited first. Until it happens the outline still matches the old
    // place, and the next wait would pass at once.
    ASSERT_TRUE(spinUntil([&] { return recordedFrame().topLeft() == at.topLeft() + QPointF(200, 100); }));
    ASSERT_TRUE(spinUntil([&] { return frame_.windows().front()->target() == recordedFrame(); }));

    // Hidden: no outline windows, and moving the window changes nothing any more.
    frame_.hide();
    EXPECT_TRUE(frame_.windows().empty());
}

TEST_F(RecordingFrameOnScreen, AnAreasOutlinePassesClicksToTheWindowBeneath)
{
    const QRectF at = recordedFrame();
    // Starts 100 in from the frame's left and top, so the line's left side and the points sampled
    // near it lie over the recorded window.
    const QRectF area(at.x() + 100, at.y() + 100, 300, 200);
    frame_.show(RecordingFrame::Area{area}, true);
    const int midY = int(area.center().y());
    const QImage screen = screenWithOrangeAt(QPoint(int(area.left()) - 2, midY));
    const QString path = x11::test::keepScreenshot(screen, QStringLiteral("recording-frame-area"));
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(x11::test::near(screen.pixel(int(area.left()) - 2, midY), kOrange, 40));
    // Without a compositing manager nothing is darkened: the window shows as it is.
    EXPECT_EQ(screen.pixel(int(area.left()) - 20, midY), 0xFF000000u | kPlain);
    EXPECT_EQ(screen.pixel(int(area.left()) + 20, midY), 0xFF000000u | kPlain);

    // The click is sent by other means than display_. XSync makes sure the server has handled this
    // selection before the click can arrive.
    XSelectInput(display_, Window(recorded_->id()), ButtonPressMask);
    XSync(display_, False);
    // On the line itself, 2 outside the area but still over the window, so the press arrives only
    // if the outline lets it through.
    input_.moveTo(int(area.left()) - 2, midY);
    input_.click();
    XEvent event;
    EXPECT_TRUE(x11::test::waitFor([&] {
        // Takes a matching event off the queue without blocking, so the wait can keep polling.
        return XCheckTypedWindowEvent(display_, Window(recorded_->id()), ButtonPress, &event) == True;
    }));
}

TEST_F(RecordingFrameOnScreen, ADisplaysOutlineFadesAwayAfterTwoSeconds)
{
    const auto displays = x11::displays(probe_->get());
    ASSERT_FALSE(displays.empty());
    const x11::Rect d = displays.front().frame;
    frame_.show(RecordingFrame::Display{displays.front().id}, false);
    // A display's line is inside its edges, so the samples are 1 in from the left and 2 up from
    // the bottom.
    QImage screen = screenWithOrangeAt(QPoint(d.x + 1, d.y + d.height / 2));
    EXPECT_TRUE(x11::test::near(screen.pixel(d.x + 1, d.y + d.height / 2), kOrange, 40));
    EXPECT_TRUE(x11::test::near(screen.pixel(d.x + d.width / 2, d.y + d.height - 2), kOrange, 40));
    // Gone some time after 2.6 s; generous for a busy machine.
    EXPECT_TRUE(spinUntil(
        [&] {
            screen = x11::test::rootImage(display_);
            // What lies beneath the outline is not known here, so it is enough that the pixel
            // stops being near orange.
            return !x11::test::near(screen.pixel(d.x + 1, d.y + d.height / 2), kOrange, 40);
        },
        8));
    EXPECT_EQ(frame_.windows().size(), 1u);  // invisible, but kept until hidden
}

} // namespace
} // namespace qc
