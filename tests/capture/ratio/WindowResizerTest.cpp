// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/ratio/WindowResizer.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Windows.h"
#include "support/TempDir.h"
#include "support/x11/TestWindows.h"

#include <X11/Xlib.h>

#include <optional>

namespace qc {

using x11::test::TestWindow;
using x11::test::waitFor;

namespace {

// A window of a pretend application, on the test's own connection.
x11::test::TestWindowSpec appWindow(std::int32_t pid, const QRect& client,
                                    std::optional<x11::test::MinimumSize> minimum = {})
{
    return {.title = "resizer test", .pid = pid,
            .client = {client.x(), client.y(), client.width(), client.height()}, .minimumSize = minimum};
}

} // namespace

// Needs a desktop whose window manager frames windows. The windows belong to app_ while probe_
// only looks at them, so what the tests read comes from the server and not from the connection
// that made the window.
class WindowResizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto forApps = x11::Connection::open();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would
        // otherwise use an empty optional.
        ASSERT_TRUE(forApps) << forApps.error();
        app_.emplace(std::move(forApps).value());
        auto forProbes = x11::Connection::open();
        ASSERT_TRUE(forProbes) << forProbes.error();
        probe_.emplace(std::move(forProbes).value());
    }

    ::Display* app() { return app_->get(); }

    // The window's decorated frame once the window manager has framed and shown it.
    QRectF managedFrame(const TestWindow& w)
    {
        std::optional<x11::WindowInfo> info;
        const bool managed = waitFor([&] {
            auto now = x11::window(probe_->get(), w.id());
            // A frame id that differs from the window's own id shows that the manager has put it
            // into a frame; before that the size would lack the decoration.
            if (now && now->onScreen && now->frameId != now->id)
                info = *now;
            return info.has_value();
        });
        EXPECT_TRUE(managed) << "the window manager did not take in the window";
        // The failure above is not fatal, so the test goes on with an empty rectangle.
        if (!info)
            return {};
        return QRectF(info->frame.x, info->frame.y, info->frame.width, info->frame.height);
    }

    std::optional<x11::Connection> app_;
    std::optional<x11::Connection> probe_;
};

TEST_F(WindowResizerTest, ResizesAnotherApplicationsWindowAndReportsTheFrameItGot)
{
    TestWindow w(app(), appWindow(41000, {100, 100, 500, 400}));
    const QRectF from = managedFrame(w);

    // The second target has a fractional origin, (20.4, 40.6), which must land on (20, 41). By
    // then the window has left the place that from describes, so the id alone has to find it.
    for (const QRectF to : {QRectF(700, 300, 640, 360), QRectF(20.4, 40.6, 800, 450)}) {
        const auto got = WindowResizer::resize(41000, w.id(), from, to);
        ASSERT_TRUE(got);
        const QRectF expected(std::round(to.x()), std::round(to.y()), to.width(), to.height());
        EXPECT_EQ(*got, expected);
        // Reads the frame afresh, to confirm that resize reported what is really on the screen.
        EXPECT_EQ(WindowResizer::frame(w.id()), expected);
    }
}

TEST_F(WindowResizerTest, FindsTheWindowByItsOriginWhenTheIdDoesNotMatch)
{
    TestWindow w(app(), appWindow(41001, {300, 200, 400, 300}));
    const QRectF frame = managedFrame(w);
    const std::uint32_t staleID = 0x7fff0001;
    const QRectF to(500, 500, 600, 400);

    // The refused calls come first and must leave the window alone, or the origin used for the
    // accepted call below would no longer match.
    EXPECT_EQ(WindowResizer::resize(41001, staleID, frame.translated(2, 0), to).error(),
              WindowResizer::Failure::notFound) << "two points away is too far";
    EXPECT_EQ(WindowResizer::resize(41999, w.id(), frame, to).error(), WindowResizer::Failure::notFound)
        << "the window must belong to the process";

    // An offset of 1.5 on both axes still matches while 2 on one axis doesn't, so the tolerance
    // lies between them.
    const auto got = WindowResizer::resize(41001, staleID, frame.translated(1.5, -1.5), to);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, to);
}

// Asking for less than the minimum is no failure: the call succeeds and returns the larger frame
// the window kept. The size is checked as a lower bound because the frame may include decoration
// around the 400 x 300.
TEST_F(WindowResizerTest, ReturnsTheFrameAnApplicationInsistsOn)
{
    TestWindow w(app(), appWindow(41002, {100, 100, 500, 400}, x11::test::MinimumSize{400, 300}));
    const QRectF from = managedFrame(w);

    const auto got = WindowResizer::resize(41002, w.id(), from, QRectF(200, 150, 200, 150));
    ASSERT_TRUE(got);
    EXPECT_GE(got->width(), 400) << "the minimum size holds";
    EXPECT_GE(got->height(), 300);
    EXPECT_EQ(WindowResizer::frame(w.id()), *got);
}

TEST_F(WindowResizerTest, RaisesTheChosenWindowToTheFront)
{
    // Both windows carry the same process id, so raise has to pick the right one by its id and
    // frame.
    TestWindow back(app(), appWindow(41003, {100, 100, 400, 300}));
    const QRectF backFrame = managedFrame(back);
    TestWindow front(app(), appWindow(41003, {150, 150, 400, 300}));
    managedFrame(front);
    const auto frontmost = [&] {
        auto list = x11::windowsOfProcess(probe_->get(), 41003);
        // Zero is no window's id, so an empty list matches neither window and the wait goes on.
        return list.empty() ? 0u : list.front().id;
    };
    // Makes sure the other window really is in front first; otherwise the last check could pass
    // without raise doing anything.
    ASSERT_TRUE(waitFor([&] { return frontmost() == front.id(); }));

    WindowResizer::raise(41003, back.id(), backFrame);
    EXPECT_TRUE(waitFor([&] { return frontmost() == back.id(); }));
}

TEST_F(WindowResizerTest, WithoutADisplayNothingIsTouched)
{
    TestWindow w(app(), appWindow(41004, {100, 100, 400, 300}));
    const QRectF from = managedFrame(w);
    {
        // Changes the environment only for the resizer's calls. The test window lives on a
        // connection opened earlier and stays up.
        test::ScopedEnv noDisplay("DISPLAY", "");
        EXPECT_EQ(WindowResizer::resize(41004, w.id(), from, QRectF(0, 0, 300, 200)).error(),
                  WindowResizer::Failure::notTrusted);
        EXPECT_FALSE(WindowResizer::frame(w.id()));
        // Gives back no result to check; it just has to return without a display to talk to.
        WindowResizer::raise(41004, w.id(), from);
    }
    // With the display back, the unchanged frame shows that the refused resize didn't reach the
    // window.
    EXPECT_EQ(WindowResizer::frame(w.id()), from);
    EXPECT_FALSE(WindowResizer::frame(0x7fff0002)) << "a window that is gone has no frame";
}

} // namespace qc
