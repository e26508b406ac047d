#include "platform/screen/ScreenSource.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/x11/TakenIn.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/PanelWindow.h"
#include "teleprompter/panel/TeleprompterPanel.h"
#include "teleprompter/voice/VoiceFollower.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace qc::teleprompter {
namespace {

// Keeps the latest picture of the screen.
class LatestFrame : public screen::FrameSink {
public:
    void frame(screen::ScreenFrame frame) override
    {
        std::lock_guard lock(mutex);
        latest = frame;
        ++count;
    }
    void ended(const std::string&) override {}
    // Bright pixels (the script's white text) inside a rectangle of the latest picture.
    int brightPixels(const QRect& area)
    {
        std::lock_guard lock(mutex);
        int bright = 0;
        for (int y = std::max(0, area.top()); y <= std::min(latest.height - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(latest.width - 1, area.right()); ++x) {
                const std::uint8_t* p = latest.data + y * latest.stride + x * 4;
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    ++bright;
            }
        return bright;
    }
    std::mutex mutex;
    screen::ScreenFrame latest;
    std::atomic<int> count = 0;
};

int brightInCapture(const QRect& area, bool keepOut)
{
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    screen::SourceOptions options;
    options.target.display = {screenRect.x(), screenRect.y(), screenRect.width(), screenRect.height()};
    if (keepOut)
        options.target.keepOutProcess = getpid(); // as every take's display capture does
    options.width = screenRect.width();
    options.height = screenRect.height();
    LatestFrame sink;
    auto source = screen::ScreenSource::start(options, sink);
    EXPECT_TRUE(source) << (source ? "" : source.error());
    if (!source)
        return -1;
    // The first picture is the whole screen; later ones come only as it changes.
    EXPECT_TRUE(test::waitUntil([&] { return sink.count.load() > 0; }, 60)) << "no picture of the screen";
    (*source)->stop();
    return sink.brightPixels(area);
}

// The panel shows its script on the screen, and a take's capture leaves it out.
TEST(PanelCapture, ThePanelIsLeftOutOfTheRecording)
{
    QTemporaryDir dir;
    SettingsStore store(std::filesystem::path(dir.path().toStdString()) / "settings.json");
    LiveFollowers followers;
    TeleprompterModel model(store, followers, nullptr);
    model.setScript("WWWWW MMMMM WWWWW MMMMM WWWWW");
    model.setFontSize(60);
    model.setBackgroundOpacity(1);
    TeleprompterPanel panel(store);
    panel.show(model);
    ASSERT_TRUE(test::waitUntil([&] { return panel.window() && panel.window()->isVisible(); }, 60));
    // Painted on the screen: the panel has taken in its exposure.
    ASSERT_TRUE(x11::test::letTakeIn());
    const QRect area = panel.window()->frameGeometry();

    EXPECT_GT(brightInCapture(area, false), 200) << "the panel is on the screen";
    EXPECT_EQ(brightInCapture(area, true), 0) << "the recording does not show it";
    panel.close();
}

} // namespace
} // namespace qc::teleprompter
