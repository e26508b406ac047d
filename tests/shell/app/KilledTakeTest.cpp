// The real executable killed with SIGKILL in the middle of a take made by a record link: the
// package it leaves opens in the editor model with its movie and its pointer record each up to
// about a second before the kill, and the editor makes its zooms from the clicks kept.
#include "RunningApp.h"

#include "editor/model/EditorModel.h"
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "model/pointer/PointerJournal.h"
#include "platform/clock/HostClock.h"
#include "platform/files/ReadFile.h"
#include "support/EventLoop.h"
#include "support/x11/ScreenCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QProcess>

#include "../../platform/input/FakeInput.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using qc::test::FakeInput;
using qc::test::enableAccessibility;
using qc::test::logHas;
using qc::test::logSaysStarted;
using qc::test::logText;
using qc::test::runCopy;
using qc::test::waitUntil;

// How long the take runs before the kill.
constexpr double kTakeSeconds = 8;

TEST(KilledTake, KeepsItsMovieAndPointerRecordToWithinASecondOfTheKill)
{
    enableAccessibility();
    qc::test::allowRecordLinks();
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {});
    ASSERT_TRUE(app.waitForStarted(30000));
    struct Ending {
        QProcess& app;
        ~Ending()
        {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished(30000);
            }
            std::error_code error;
            fs::remove(qc::test::logFile(), error);
        }
    } ending{app};
    ASSERT_TRUE(logSaysStarted(app)) << logText();

    FakeInput input;
    Display* display = input.display();
    auto stage = qc::x11::test::plainWindow(display, "Stage", {40, 40, 560, 400}, 0x336699);
    ASSERT_TRUE(stage);

    const fs::path package = qc::RecordingsFolder::standard() / "Killed.quellcast";
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=640&h=480&name=Killed&countdown=0"}), 0);
    ASSERT_TRUE(logHas("recording started")) << logText();

    // The pointer goes round, clicks now and then and types, the screen changes, until the kill.
    const double until = qc::HostClock::now() + kTakeSeconds;
    const unsigned long colours[] = {0x336699, 0x993366, 0x669933};
    std::vector<double> clickTimes;
    for (int step = 0; qc::HostClock::now() < until; ++step) {
        input.moveTo(100 + (step * 7) % 400, 100 + (step * 3) % 300);
        if (step % 40 == 20) {
            input.click();
            clickTimes.push_back(qc::HostClock::now());
        }
        if (step % 25 == 0)
            qc::x11::test::paintPlain(display, stage->id(), colours[(step / 25) % 3]);
        if (step % 10 == 5)
            input.tap(XK_a);
        FakeInput::pause(0.02);
    }
    const double killedAt = qc::HostClock::now();
    ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    ASSERT_TRUE(app.waitForFinished(30000));
    stage.reset();

    // What the kill left: the movie so far and the journal, no finished record.
    ASSERT_TRUE(fs::exists(package / "screen.mov"));
    EXPECT_FALSE(fs::exists(package / "cursor.cast"));
    const auto journal = qc::files::readFile(package / qc::PointerJournal::fileName);
    ASSERT_TRUE(journal) << "the take left no pointer journal";
    const auto contents = qc::PointerJournal::parse(*journal);
    ASSERT_TRUE(contents.knowsFirstScreenFrame);
    const double killedOnVideoClock = killedAt - contents.take.firstScreenFrame;
    ASSERT_GT(killedOnVideoClock, kTakeSeconds - 1);

    // Opened as the application opens a recording: the record is made from the journal.
    ASSERT_TRUE(qc::RecordingProject::isRecording(package)) << logText();
    EXPECT_FALSE(fs::exists(package / qc::PointerJournal::fileName));
    qc::editor::EditorOptions options;
    options.savesEdits = false;
    options.watchFolder = false;
    auto opened = qc::editor::EditorModel::open(qc::RecordingProject{package}, options);
    ASSERT_TRUE(opened) << opened.error();
    auto model = std::move(*opened);
    ASSERT_TRUE(waitUntil([&] { return model->isLoaded(); }, 30));

    const auto& track = model->track();
    ASSERT_FALSE(track.samples.empty());
    EXPECT_GT(track.samples.back().t, killedOnVideoClock - 1.0) << "the pointer record ends too early";
    EXPECT_LE(track.samples.back().t, killedOnVideoClock);
    // Every click more than a second before the kill is kept; one in the last second may be lost.
    const auto clicksBeforeLastSecond = std::count_if(clickTimes.begin(), clickTimes.end(), [&](double t) { return t < killedAt - 1.0; });
    EXPECT_GE(static_cast<long>(track.clicks.size()), static_cast<long>(clicksBeforeLastSecond));
    EXPECT_LE(track.clicks.size(), clickTimes.size());
    EXPECT_GE(track.keys.value_or(std::vector<double>{}).size(), std::size_t(kTakeSeconds * 2));
    EXPECT_GT(model->duration(), killedOnVideoClock - 1.0) << "the movie ends too early";
    EXPECT_FALSE(model->zooms().empty()) << "no zooms were made from the clicks kept";
    const double movieLength = model->duration();
    std::printf("killed at %.2f s of the take: movie %.2f s, pointer record %.2f s, %zu samples, %zu clicks\n",
                killedOnVideoClock, model->duration(), track.samples.back().t, track.samples.size(),
                track.clicks.size());
    // The model's own pending work holds it until it has run.
    const std::weak_ptr<qc::editor::EditorModel> gone = model;
    model.reset();
    EXPECT_TRUE(waitUntil([&] { return gone.expired(); }, 60)) << "the editor's pending work never ended";

    // Opened by the application, as a person opens it next: its window says the take did not
    // finish and how much of it is kept; the next opening says nothing more.
    fs::remove(qc::test::logFile());
    const std::string mark = "app: opened Killed.quellcast: ";
    app.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {QString::fromStdString(package.string())});
    ASSERT_TRUE(app.waitForStarted(30000));
    ASSERT_TRUE(logHas("editor: Killed showed its first frame", 120)) << logText();
    const std::string log = logText();
    const auto at = log.find(mark);
    ASSERT_NE(at, std::string::npos) << "the killed take opened without a word: " << log;
    const std::string notice = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
    char kept[32];
    std::snprintf(kept, sizeof kept, "%.1f s", movieLength);
    // What of the journal lay past the picture (the pointer of the last moments) is told too.
    EXPECT_EQ(notice.rfind("Recording stopped before the take could be finished (Quellcast crashed or was stopped, "
                           "its display went away, or its disk was full). Everything up to then is kept ("
                               + std::string(kept) + ").",
                           0),
              0u)
        << notice;
    std::printf("the killed take opened with: %s\n", notice.c_str());
    EXPECT_FALSE(fs::exists(package / qc::PointerJournal::endedEarlyFileName));
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    fs::remove_all(package);
}

// Under a file-size limit (ulimit -f) from its start, the sound client cannot size its shared
// memory and copies the sound instead; it says so for every connection, which is no news for the
// user's terminal.
TEST(LimitedTake, UnderAFileSizeLimitTheTerminalHearsNothingFromTheSoundClient)
{
    enableAccessibility();
    qc::test::allowRecordLinks();
    QProcess app;
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.start(QStringLiteral("/bin/sh"), {"-c", "ulimit -f 20000; exec \"$0\"",
                                          QString::fromStdString(qc::test::quellcastExecutable().string())});
    ASSERT_TRUE(app.waitForStarted(30000));
    struct Ending {
        QProcess& app;
        ~Ending()
        {
            if (app.state() != QProcess::NotRunning) {
                app.terminate();
                app.waitForFinished(30000);
            }
            std::error_code error;
            fs::remove(qc::test::logFile(), error);
        }
    } ending{app};
    ASSERT_TRUE(logSaysStarted(app)) << logText();
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=320&h=240&name=Limited&countdown=0"}), 0);
    ASSERT_TRUE(logHas("recording started")) << logText();
    FakeInput::pause(2);
    ASSERT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(logHas("editor: Limited showed its first frame", 60)) << logText();
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    const std::string errors = app.readAllStandardError().toStdString();
    EXPECT_EQ(errors.find("ftruncate"), std::string::npos) << errors;
    fs::remove_all(qc::RecordingsFolder::standard() / "Limited.quellcast");
}

} // namespace
