// The application as a user's programs meet it: one copy runs, later copies hand their links
// to it over the session bus and end, and the links start and stop a take that is saved.
#include "RunningApp.h"

#include "support/BuildTree.h"
#include "support/EventLoop.h"
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "model/pointer/CursorTrack.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

extern "C" {
#include <libavformat/avformat.h>
}

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using qc::test::logHas;
using qc::test::logSaysStarted;
using qc::test::logText;
using qc::test::runCopy;
using qc::test::waitUntil;

// The user's go-ahead for the keyboard and caret data a take records.
void allowAccessibility()
{
    QProcess::execute(QStringLiteral("gdbus"),
                      {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                       "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"});
}

// How long the movie plays, from its container; 0 when it cannot be read.
double movieDuration(const std::filesystem::path& file)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0)
        return 0;
    double seconds = 0;
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration > 0)
        seconds = double(context->duration) / AV_TIME_BASE;
    avformat_close_input(&context);
    return seconds;
}

// The video's first stream: its size, or 0x0 when the file cannot be read.
std::pair<int, int> videoSize(const std::filesystem::path& file)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0)
        return {0, 0};
    std::pair<int, int> size{0, 0};
    if (avformat_find_stream_info(context, nullptr) >= 0)
        for (unsigned i = 0; i < context->nb_streams; ++i)
            if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                size = {context->streams[i]->codecpar->width, context->streams[i]->codecpar->height};
                break;
            }
    avformat_close_input(&context);
    return size;
}

class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        allowAccessibility();
        qc::test::allowRecordLinks();
        first_.setProcessChannelMode(QProcess::ForwardedChannels);
        first_.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {});
        ASSERT_TRUE(first_.waitForStarted(30000));
        ASSERT_TRUE(logSaysStarted(first_)) << logText();
    }

    void TearDown() override
    {
        if (first_.state() != QProcess::NotRunning) {
            first_.terminate();
            first_.waitForFinished(30000);
        }
    }

    QProcess first_;
};

TEST_F(Launch, LinksFromLaterCopiesRecordAndSaveATake)
{
    const auto package = qc::RecordingsFolder::standard() / "Demo.quellcast";

    // A refused link changes nothing and says why in the log.
    EXPECT_EQ(runCopy({"quellcast://record?x=0&y=0&w=nan&h=480&name=Demo&countdown=0"}), 0);
    EXPECT_TRUE(logHas("remote: record ignored")) << logText();
    EXPECT_EQ(runCopy({"quellcast://record?x=0&y=0&w=640&h=480&name=Demo&countdown=0&folder=relative/place"}), 0);
    EXPECT_TRUE(logHas("the folder must be an absolute path")) << logText();
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_EQ(logText().find("recording to "), std::string::npos) << logText();

    EXPECT_EQ(runCopy({"quellcast://record?x=0&y=0&w=640&h=480&name=Demo&countdown=0"}), 0);
    ASSERT_TRUE(logHas("remote: record area (0, 0, 640, 480)")) << logText();
    ASSERT_TRUE(logHas("recording started")) << logText();
    EXPECT_NE(logText().find("recording to " + package.string()), std::string::npos) << logText();

    // A second record link while the take runs is refused.
    EXPECT_EQ(runCopy({"quellcast://record?x=10&y=10&w=100&h=100&countdown=0"}), 0);
    EXPECT_TRUE(logHas("remote: record ignored, a recording is already running")) << logText();

    QThread::sleep(1); // the length of the take
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(logHas("recording stopped")) << logText();
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(package / "cursor.cast"); }, 30)) << logText();
    EXPECT_EQ(videoSize(package / "screen.mov"), std::make_pair(640, 480));
    const auto track = qc::CursorTrack::read(package / "cursor.cast");
    EXPECT_TRUE(track.has_value());
    EXPECT_EQ(first_.state(), QProcess::Running);
}

// Logging out (SIGTERM), Ctrl+C in a terminal (SIGINT) and a closed terminal (SIGHUP) during a
// take end it the way the stop button does: the application saves a whole recording that opens,
// then ends normally.
TEST(QuitSignals, SaveTheRunningTakeThenQuit)
{
    allowAccessibility();
    qc::test::allowRecordLinks();
    const std::pair<int, const char*> endings[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [number, name] : endings) {
        SCOPED_TRACE(name);
        const std::size_t logStart = logText().size();
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        // As from a terminal: whatever this test inherited, the signals have their usual effect.
        app.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
        });
        app.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {});
        ASSERT_TRUE(app.waitForStarted(30000));
        ASSERT_TRUE(logHas("app: started (pid " + std::to_string(app.processId()) + ")", 30, logStart)) << logText();

        const std::string title = std::string("Signal ") + name;
        const auto package = qc::RecordingsFolder::standard() / (title + ".quellcast");
        EXPECT_EQ(runCopy({QString::fromStdString("quellcast://record?x=0&y=0&w=320&h=240&countdown=0&name=Signal%20"
                                                  + std::string(name))}),
                  0);
        ASSERT_TRUE(logHas("recording started", 30, logStart)) << logText();
        QThread::msleep(1500); // the length of the take

        ASSERT_EQ(::kill(pid_t(app.processId()), number), 0);
        ASSERT_TRUE(app.waitForFinished(60000)) << logText();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        const std::string log = logText().substr(logStart);
        EXPECT_NE(log.find(std::string("app: ") + name + " received, quitting"), std::string::npos) << log;
        EXPECT_NE(log.find("quit while recording: saving the take first"), std::string::npos) << log;
        EXPECT_NE(log.find("recording stopped"), std::string::npos) << log;

        EXPECT_TRUE(qc::RecordingProject::isRecording(package)) << package;
        EXPECT_EQ(videoSize(package / "screen.mov"), std::make_pair(320, 240));
        EXPECT_GE(movieDuration(package / "screen.mov"), 1.0);
        const auto track = qc::CursorTrack::read(package / "cursor.cast");
        ASSERT_TRUE(track) << track.error().message;
        EXPECT_EQ(track->screenWidth, 320);
        EXPECT_EQ(track->captureMode, "area");
    }
}

TEST(AgentMode, StartsNoWindowAndEndsWithItsInput)
{
    // Without a display a window application cannot start at all.
    QProcess agent;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    agent.setProcessEnvironment(environment);
    agent.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {"--mcp"});
    ASSERT_TRUE(agent.waitForStarted(30000));
    agent.closeWriteChannel();
    ASSERT_TRUE(agent.waitForFinished(60000));
    EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent.exitCode(), 0) << agent.readAllStandardError().toStdString();
}

} // namespace
