// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "support/x11/TestWindows.h"

#include "platform/x11/Compositing.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Shapes.h"
#include "platform/x11/WindowIcon.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <optional>
#include <vector>

namespace qc::x11 {
namespace {

// Builds the layout of an icon property: width, height, then the pixels row by row, one picture
// after another. A 2x2 picture takes 2 + 4 = 6 values.
std::vector<unsigned long> iconProperty(std::vector<std::pair<int, int>> sizes)
{
    std::vector<unsigned long> values;
    for (auto [w, h] : sizes) {
        values.push_back(unsigned(w));
        values.push_back(unsigned(h));
        for (int i = 0; i < w * h; ++i)
            values.push_back(0xFF000000u | unsigned(w));  // each picture's pixels tell its width
    }
    return values;
}

TEST(WindowIcons, PicksTheSmallestLargeEnoughElseTheLargest)
{
    // The sizes are out of order on purpose, so the choice cannot come from the position: 20 has
    // to pass over 48 for the 32 that comes last, and 80, larger than all of them, gets 48.
    const auto three = iconProperty({{16, 16}, {48, 48}, {32, 32}});
    struct Case {
        int size;
        int width;
    };
    for (const Case& c : {Case{8, 16}, Case{16, 16}, Case{20, 32}, Case{40, 48}, Case{80, 48}}) {
        const auto icon = pickIcon(three, c.size);
        ASSERT_TRUE(icon) << c.size;
        EXPECT_EQ(icon->width, c.width) << c.size;
        EXPECT_EQ(icon->argb.size(), std::size_t(c.width) * std::size_t(c.width));
        // The first pixel shows that the copy starts right after the picture's own width and
        // height; in the 48 picture it is 0xFF000030.
        EXPECT_EQ(icon->argb.front(), 0xFF000000u | unsigned(c.width));
    }
}

TEST(WindowIcons, MalformedValuesNeverReadPastTheirEnd)
{
    // Nothing at all, a width without a height, and a picture without pixels each give no icon.
    EXPECT_FALSE(pickIcon({}, 32));
    EXPECT_FALSE(pickIcon({16}, 32));
    EXPECT_FALSE(pickIcon({0, 0}, 32));
    // Claims more pixels than it holds.
    EXPECT_FALSE(pickIcon({64, 64, 1, 2, 3}, 32));
    // Absurd sizes whose product would overflow.
    EXPECT_FALSE(pickIcon({0xFFFFFFFFul, 0xFFFFFFFFul, 1}, 32));
    // A good picture followed by a damaged one: the good one still counts.
    auto mixed = iconProperty({{16, 16}});
    // Announces 128x128 pixels but holds one. At the wanted size of 64 it would be the better
    // choice if its length were not checked, so the 16 has to win as the largest whole picture.
    mixed.insert(mixed.end(), {128, 128, 7});
    const auto icon = pickIcon(mixed, 64);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 16);
}

// Opens a new connection for each test. When that fails, the ASSERT in `SetUp` keeps the test body
// from running, so `display()` is not called on an empty optional.
class X11Overlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opened = Connection::open();
        ASSERT_TRUE(opened) << opened.error();
        connection_.emplace(std::move(opened).value());
    }
    ::Display* display() const { return connection_->get(); }
    std::optional<Connection> connection_;
};

TEST_F(X11Overlays, AWindowsIconIsReadFromItsProperty)
{
    test::TestWindow window(display(), test::TestWindowSpec{});
    const auto values = iconProperty({{2, 2}, {4, 4}});
    // Xlib expects format 32 data as longs, and the length passed below counts values, not bytes.
    std::vector<long> items(values.begin(), values.end());
    XChangeProperty(display(), Window(window.id()), XInternAtom(display(), "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
    XSync(display(), False);
    const auto icon = windowIcon(display(), window.id(), 3);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 4);
    EXPECT_EQ(icon->height, 4);
    // A window that is gone has no icon and costs no error.
    const std::uint32_t gone = window.id();
    window.destroy();
    EXPECT_FALSE(windowIcon(display(), gone, 3));
}

TEST_F(X11Overlays, ACompositingManagerIsTheOwnerOfItsSelection)
{
    EXPECT_FALSE(compositingManagerRunning(display())) << "the test desktop runs no compositing manager";
    const Window owner = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 1, 1, 0, 0, 0);
    // The selection's name ends in the screen number, so screen 0 has `_NET_WM_CM_S0`.
    const Atom selection = XInternAtom(display(), ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display()))).c_str(), False);
    XSetSelectionOwner(display(), selection, owner, CurrentTime);
    XSync(display(), False);
    EXPECT_TRUE(compositingManagerRunning(display()));
    // The server drops a selection's owner when the owning window is destroyed, so nothing has to
    // be released by hand.
    XDestroyWindow(display(), owner);
    XSync(display(), False);
    EXPECT_FALSE(compositingManagerRunning(display()));
}

// Reads a window's shape back from the server as plain rectangles. The array belongs to Xlib and
// is freed here after copying; `count` starts at 0, so a null result gives an empty list.
std::vector<Rect> shapeOf(::Display* display, Window window, int kind)
{
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
    std::vector<Rect> result;
    for (int i = 0; i < count; ++i)
        result.push_back(Rect{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects != nullptr)
        XFree(rects);
    return result;
}

TEST_F(X11Overlays, ShapesAreSetAndCleared)
{
    XSetWindowAttributes attributes{};
    // Keeps the window manager from framing or resizing the window, so its size stays the 400x300
    // the expectations rely on.
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display(), DefaultRootWindow(display()), 0, 0, 400, 300, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    // An empty list means that no part of the window takes input. It does not restore the default
    // shape.
    setInputShape(display(), std::uint32_t(window), {});
    EXPECT_TRUE(shapeOf(display(), window, ShapeInput).empty());
    // The second rectangle has no width and covers nothing, so only the first comes back.
    setInputShape(display(), std::uint32_t(window), {Rect{10, 20, 30, 40}, Rect{0, 0, 0, 5}});
    EXPECT_EQ(shapeOf(display(), window, ShapeInput), (std::vector<Rect>{{10, 20, 30, 40}}));

    // Two strips, each 3 high, at the top and bottom edges: 297 + 3 = 300, the window's height.
    setBoundingShape(display(), std::uint32_t(window), {Rect{0, 0, 400, 3}, Rect{0, 297, 400, 3}});
    EXPECT_EQ(shapeOf(display(), window, ShapeBounding), (std::vector<Rect>{{0, 0, 400, 3}, {0, 297, 400, 3}}));
    // Clearing, unlike setting an empty list, gives back the default shape, which is the whole
    // window.
    clearBoundingShape(display(), std::uint32_t(window));
    EXPECT_EQ(shapeOf(display(), window, ShapeBounding), (std::vector<Rect>{{0, 0, 400, 300}}));

    XDestroyWindow(display(), window);
    XSync(display(), False);
    // A window that is gone is left alone.
    setInputShape(display(), std::uint32_t(window), {});
}

} // namespace
} // namespace qc::x11
