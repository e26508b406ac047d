// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "support/BuildTree.h"

#include "../model/Fakes.h"
#include "session/model/AppModel.h"
#include "model/package/RecordingsFolder.h"
#include "model/pointer/CursorTrack.h"
#include "model/pointer/PointerJournal.h"
#include "platform/files/ReadFile.h"
#include "permissions/RecordingPermission.h"
#include "platform/settings/SettingsStore.h"
#include "support/ReadyLine.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QProcess>

#include "platform/movie/MovieProbe.h"
// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"

#include <cstdlib>
#include <functional>

namespace qc {
namespace {

using test::spinEventLoop;

bool waitUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        spinEventLoop(0.01);
    }
    return true;
}

class FlashWindow {
public:
    FlashWindow()
    {
        const auto program = qc::test::builtFile("tests/session/recording/qc_flash_window");
        process_.setProgram(QString::fromStdString(program.string()));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~FlashWindow()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::optional<QRect> waitUntilReady()
    {
        return test::waitForReadyLine(process_);
    }

private:
    QProcess process_;
};

// What the take's pointer tracker has recorded so far, read from the journal it writes in the
// package as it goes.
TakeRecords recordedSoFar(const std::filesystem::path& folder)
{
    const auto text = files::readFile(folder / std::string(PointerJournal::fileName));
    return text ? PointerJournal::parse(*text).records : TakeRecords{};
}

// Holds Shift and Control and taps the key, as a person presses the take's shortcuts.
void shortcut(test::FakeInput& user, KeySym digit)
{
    user.key(XK_Shift_L, true);
    user.key(XK_Control_L, true);
    user.tap(digit);
    user.key(XK_Control_L, false);
    user.key(XK_Shift_L, false);
}

double luma(const std::array<int, 3>& rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

TEST(RecordingTake, AnAreaTakeWithPausesAndShortcutsGivesAMovieAndAPointerRecordOnOneClock)
{
    // How long the middle of the take lasts; the stop time of long takes is measured by
    // setting this higher.
    const double middle = std::getenv("QC_TAKE_SECONDS") ? std::atof(std::getenv("QC_TAKE_SECONDS")) : 1.0;
    test::TempDir recordings;
    SettingsStore::application().set(RecordingsFolder::setting, recordings.path().string());

    FlashWindow other;
    const auto inside = other.waitUntilReady();
    ASSERT_TRUE(inside) << "the flash window did not come up";
    const QRect area = inside->adjusted(40, 40, -40, -40);

    test::FakeWindows windows;
    AppModel model(AppEngines::forDesktop(), windows);
    model.setCaptureMode(CaptureMode::area);
    model.setRegion(QRectF(area));
    model.setRecordMicrophone(false);
    model.setRecordCamera(false);
    // The take needs the desktop's accessibility bus: asking turns it on.
    permission::request(RecordingPermission::accessibility, model.permissionBackend());
    QCoro::waitFor(model.startRecording(nullptr, false));
    ASSERT_TRUE(model.phase().is(AppModel::Phase::Kind::recording)) << model.error().value_or("no error");

    // Each step waits until the take's tracker has what the last one did, however late a busy
    // machine lets it read its input: the pause and the stop come after them.
    const auto folder = model.project()->folder;
    const auto recorded = [&](const std::function<bool(const TakeRecords&)>& done) {
        return waitUntil([&] { return done(recordedSoFar(folder)); }, 60);
    };
    test::FakeInput user;
    const QPoint centre = area.center();
    for (int step = 0; step < 10; ++step) {
        user.moveTo(area.left() + 10 + step * 20, area.top() + 10 + step * 10);
        spinEventLoop(0.03);
    }
    user.moveTo(centre.x(), centre.y());
    ASSERT_TRUE(recorded([](const TakeRecords& r) { return r.samples.size() > 5; })) << "the moves";
    user.click();
    ASSERT_TRUE(recorded([](const TakeRecords& r) { return r.clicks.size() == 1; })) << "the first click";
    user.tap(XK_a);
    user.tap(XK_space);
    user.tap(XK_Return);
    ASSERT_TRUE(recorded([](const TakeRecords& r) { return r.keys.size() >= 3; })) << "the keys";

    shortcut(user, XK_1);
    ASSERT_TRUE(waitUntil([&] { return model.isPaused(); }, 60)) << "Shift+Ctrl+1 did not pause";
    spinEventLoop(0.5); // the pause's length
    shortcut(user, XK_1);
    ASSERT_TRUE(waitUntil([&] { return !model.isPaused(); }, 60)) << "Shift+Ctrl+1 did not resume";
    spinEventLoop(middle);
    user.click();
    ASSERT_TRUE(recorded([](const TakeRecords& r) { return r.clicks.size() == 2; })) << "the second click";

    QElapsedTimer stopping;
    stopping.start();
    shortcut(user, XK_2);
    ASSERT_TRUE(waitUntil([&] { return model.phase().is(AppModel::Phase::Kind::idle); }, 120))
        << "Shift+Ctrl+2 did not stop the take";
    std::printf("stop: %.3f s from the shortcut to a complete package (%.0f s take)\n",
                double(stopping.nsecsElapsed()) / 1e9, middle + 2.5);
    ASSERT_FALSE(model.error()) << *model.error();
    EXPECT_FALSE(model.stopShortcutInstalled());

    // The pointer record, read by the strict reader.
    auto track = CursorTrack::read(folder / "cursor.cast");
    ASSERT_TRUE(track) << track.error().message;
    EXPECT_EQ(track->screenWidth, area.width());
    EXPECT_EQ(track->captureMode, "area");
    EXPECT_GT(track->samples.size(), 5u);
    ASSERT_EQ(track->clicks.size(), 2u);
    ASSERT_TRUE(track->keyKinds);
    EXPECT_GE(track->keyKinds->size(), 3u);
    ASSERT_TRUE(track->pauses);
    ASSERT_EQ(track->pauses->size(), 1u);
    const auto [pauseStart, pauseEnd] = track->pauses->front();
    EXPECT_GT(pauseEnd - pauseStart, 0.3);
    EXPECT_GT(pauseStart, track->clicks[0].t);
    EXPECT_LT(pauseEnd, track->clicks[1].t);
    ASSERT_FALSE(track->cursors.empty());
    for (const auto& cursor : track->cursors)
        EXPECT_TRUE(std::filesystem::exists(folder / cursor.file)) << cursor.file;

    // The movie, read back: the first click's effect shows on the frame at the click's time.
    const auto movie = test::probeMovie(folder / "screen.mov");
    ASSERT_TRUE(movie.opened);
    ASSERT_FALSE(movie.pictures.empty());
    EXPECT_NEAR(movie.pictures.front().time, 0.0, 1e-6);
    const int px = centre.x() - area.left();
    const int py = centre.y() - area.top();
    std::optional<std::size_t> firstWhite;
    for (std::size_t i = 0; i < movie.pictures.size() && !firstWhite; ++i)
        if (luma(movie.pixel(i, px, py)) > 200)
            firstWhite = i;
    ASSERT_TRUE(firstWhite) << "the click's effect never shows in the movie";
    ASSERT_GT(*firstWhite, 0u);
    const double shown = movie.pictures[*firstWhite].time;
    const double before = movie.pictures[*firstWhite - 1].time;
    const double frame = 1.0 / 60;
    std::printf("first click at %.4f s; last frame before its effect %.4f s, first frame showing it %.4f s\n",
                track->clicks[0].t, before, shown);
    EXPECT_NEAR(shown, track->clicks[0].t, 2 * frame) << "the movie and the pointer record are not on one clock";
    // Every record lies within the movie.
    EXPECT_LT(track->samples.back().t, movie.duration + 0.1);
    EXPECT_LT(pauseEnd, movie.duration);
}

} // namespace
} // namespace qc
