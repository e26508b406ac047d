// The main window opens where the last one was left: at its size and place, or maximized when
// it was maximized, as the window manager showed it.
#include "../../session/model/Fakes.h"
#include "../../fixtures/FixturePackage.h"

#include "platform/settings/SettingsStore.h"
#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/RecordingWindow.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "support/x11/EventsHandled.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace qc::shell {
namespace {

namespace fs = std::filesystem;

class WindowPlace : public ::testing::Test {
protected:
    static AppEngines engines()
    {
        auto made = AppEngines::forDesktop();
        made.globalShortcuts = false;
        return made;
    }
    void SetUp() override { SettingsStore::application().setValue(RecordingWindow::kFrameKey, nullptr); }

    // Opens the recording in a new main window and waits until the window manager shows it.
    // With `real`, a real recording that the editor shows; else one it refuses to open, which is
    // quicker and all a window's place needs.
    RecordingWindow* open(const std::string& name = "Demo", bool real = false)
    {
        fs::path folder = dir / (name + ".quellcast");
        if (real) {
            fixtures::FixtureSpec spec;
            spec.name = name;
            spec.duration = 2;
            auto made = fixtures::makeFixturePackage(dir.path(), spec);
            EXPECT_TRUE(made) << (made ? "" : made.error());
            if (!made)
                return nullptr;
            folder = made->folder;
        } else {
            fs::create_directories(folder);
            for (const char* file : {"screen.mov", "cursor.cast"})
                std::ofstream(folder / file) << "x";
        }
        const std::size_t before = delegate.windows().size();
        delegate.open(folder);
        EXPECT_EQ(delegate.windows().size(), before + 1);
        RecordingWindow* window = delegate.windows().empty() ? nullptr : delegate.windows().back();
        EXPECT_TRUE(window && test::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 60));
        if (window)
            EXPECT_TRUE(settled(window)) << "the window manager did not finish placing the window";
        return window;
    }
    // The window and the window manager have handled every request made so far (a placement, a
    // move, a maximize) and the window has taken in what the window manager answered.
    static bool settled(RecordingWindow* window)
    {
        return x11::test::waitUntilHandled(nullptr, std::uint32_t(window->winId()), std::chrono::seconds(60),
                                           [] { test::spinEventLoop(0.01); });
    }
    // The place the next window opens at, as the settings keep it.
    static nlohmann::json keptFrame()
    {
        const auto kept = SettingsStore::application().value(RecordingWindow::kFrameKey);
        return kept && kept->is_object() ? *kept : nlohmann::json::object();
    }
    void close(RecordingWindow* window)
    {
        QPointer<RecordingWindow> gone(window);
        window->close();
        EXPECT_TRUE(test::waitUntil([&] { return gone.isNull(); }, 60));
    }
    static bool wmctrl(RecordingWindow* window, const std::string& change)
    {
        return std::system(("wmctrl -i -r " + std::to_string(window->winId()) + " -b " + change).c_str()) == 0;
    }

    test::TempDir dir;
    test::FakeWindows windows;
    AppModel model{engines(), windows};
    AppDelegate delegate{model};
};

TEST_F(WindowPlace, TheNextWindowOpensAtTheLastSizeAndPlaceOrMaximized)
{
    RecordingWindow* first = open();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(1280, 860)) << "nothing stored: the usual size";
    const QRect placed(120, 90, 1000, 700);
    first->setGeometry(placed);
    ASSERT_TRUE(test::waitUntil([&] { return first->geometry() == placed; }, 60));
    close(first);

    RecordingWindow* second = open();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->geometry(), placed);
    EXPECT_FALSE(second->isMaximized());
    // Maximized by the window manager, as its title bar's button does.
    ASSERT_TRUE(wmctrl(second, "add,maximized_vert,maximized_horz"));
    ASSERT_TRUE(test::waitUntil([&] { return second->isMaximized(); }, 60)) << "the window manager did not maximize it";
    EXPECT_TRUE(test::waitUntil([&] { return keptFrame().value("maximized", false); }, 60)) << keptFrame().dump();
    close(second);

    RecordingWindow* third = open();
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->isMaximized()) << "a window left maximized reopens maximized";
    const QRect room = third->screen()->availableGeometry();
    EXPECT_GT(third->frameGeometry().width(), room.width() - 8);
    // Back to normal, it has the size and place it had before it was maximized.
    ASSERT_TRUE(wmctrl(third, "remove,maximized_vert,maximized_horz"));
    ASSERT_TRUE(test::waitUntil([&] { return !third->isMaximized(); }, 60));
    EXPECT_TRUE(test::waitUntil([&] { return third->geometry() == placed; }, 60)) << "normal again at "
        << third->geometry().x() << "," << third->geometry().y() << " " << third->width() << "x" << third->height();
    close(third);

    // A place on a screen that is gone: the usual size on this screen, as much of it as fits
    // there with the frame.
    SettingsStore::application().setValue(RecordingWindow::kFrameKey,
                                          nlohmann::json{{"x", 9000}, {"y", 9000}, {"width", 900}, {"height", 600}, {"maximized", false}});
    RecordingWindow* fourth = open();
    ASSERT_TRUE(fourth);
    const QRect inside = fourth->screen()->availableGeometry().marginsRemoved(
        QMargins(fourth->geometry().left() - fourth->frameGeometry().left(), fourth->geometry().top() - fourth->frameGeometry().top(),
                 fourth->frameGeometry().right() - fourth->geometry().right(),
                 fourth->frameGeometry().bottom() - fourth->geometry().bottom()));
    EXPECT_EQ(fourth->size(), QSize(1280, 860).boundedTo(inside.size()));
    EXPECT_TRUE(fourth->screen()->availableGeometry().contains(fourth->frameGeometry()));
    close(fourth);
}

TEST_F(WindowPlace, AWindowOpenedOverAnotherStepsAside)
{
    RecordingWindow* first = open("First");
    ASSERT_TRUE(first);
    const QRect placed(120, 90, 1000, 700);
    first->setGeometry(placed);
    ASSERT_TRUE(test::waitUntil([&] { return first->geometry() == placed; }, 60));
    // Kept once the move has settled: the next window opens from the kept place.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto kept = keptFrame();
        return kept.value("x", 0) == placed.x() && kept.value("y", 0) == placed.y() &&
               kept.value("width", 0) == placed.width() && kept.value("height", 0) == placed.height();
    }, 60)) << keptFrame().dump();
    RecordingWindow* second = open("Second");
    ASSERT_TRUE(second);
    // Stepped by the title bar's height, so the first one's title bar shows above it.
    const int titleBar = first->geometry().top() - first->frameGeometry().top();
    ASSERT_GT(titleBar, 0) << "the window manager drew no title bar";
    EXPECT_EQ(second->geometry(), placed.translated(titleBar, titleBar)) << "it would hide the first exactly";
    close(second);
    close(first);
}

// Two main windows opened one after the other on the screen the test desktop has (a small
// laptop's 1366 x 768 and 1280 x 860 in runs of their own): each lies wholly on the work area
// with its frame, so the bottom of the window and the title bar, by which it is dragged, are on
// screen, and the second steps aside from the first by a title bar's height.
TEST_F(WindowPlace, TwoWindowsOpenWholeWithTheirTitleBarsOnTheScreen)
{
    RecordingWindow* first = open("First", true);
    ASSERT_TRUE(first);
    RecordingWindow* second = open("Second", true);
    ASSERT_TRUE(second);
    ASSERT_TRUE(first->editor() && second->editor()) << "the recordings did not open in editors";
    const QRect room = first->screen()->availableGeometry();
    const QString screen = QString::number(first->screen()->geometry().width()) + QLatin1Char('x') +
                           QString::number(first->screen()->geometry().height());
    for (RecordingWindow* window : {first, second}) {
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(room.contains(frame)) << screen.toStdString() << ": the window's frame " << frame.x() << ","
                                          << frame.y() << " " << frame.width() << "x" << frame.height()
                                          << " is not wholly on the work area " << room.x() << "," << room.y() << " "
                                          << room.width() << "x" << room.height();
        EXPECT_GT(window->geometry().top(), frame.top()) << "no title bar";
    }
    const int titleBar = first->geometry().top() - first->frameGeometry().top();
    const QPoint step = second->frameGeometry().topLeft() - first->frameGeometry().topLeft();
    EXPECT_TRUE(step.x() >= titleBar && step.y() >= titleBar)
        << "the second window steps " << step.x() << "," << step.y() << " from the first, its title bar "
        << titleBar << " high";
    second->raise();
    // The editors laid out at the size they opened at: their bottom lane is on the screen too.
    test::spinEventLoop(1.0);
    const char* build = std::getenv("QC_BUILD_DIR");
    std::filesystem::create_directories(std::string(build ? build : ".") + "/screenshots");
    std::system(("ffmpeg -v error -y -f x11grab -i \"" + std::string(std::getenv("DISPLAY")) + "\" -frames:v 1 \"" +
                 std::string(build ? build : ".") + "/screenshots/two-windows-" + screen.toStdString() + ".png\"")
                    .c_str());
    close(second);
    close(first);
}

} // namespace
} // namespace qc::shell
