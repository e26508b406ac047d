// The shipped application answers what its parts ask of the window side: questions come up as
// real dialogs whose answers are carried out, a silent microphone is asked about before a take,
// and the agent server learns the default microphone's name from the running application.
#include "support/ApplicationErrors.h"
#include "support/BuildTree.h"
#include "support/EventLoop.h"
#include "support/OrcaSpeech.h"
#include "support/ScreenReaderProcess.h"
#include "support/ShortLivedCopy.h"
#include "LocalServer.h"
#include "ScreenReader.h"

#include "agent/client/ServerProcess.h"
#include "base/folders/StandardLocations.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelFiles.h"
#include "support/TempDir.h"
#include "support/x11/EventsHandled.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

extern char** environ;

namespace qc::test {
namespace {

std::filesystem::path logFile()
{
    return std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Quellcast" / "Logs" / "Quellcast.log";
}

std::string logText()
{
    QFile file(QString::fromStdString(logFile().string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Waits until the log, from its first `from` bytes on, says `text` `times` times.
bool logSays(const std::string& text, std::size_t from, std::size_t times = 1, double seconds = 30)
{
    return waitUntil([&] { const auto log = logText(); return log.size() > from && occurrences(log.substr(from), text) >= times; },
                   seconds);
}

// The recording folder the log names after the `n`th "recording to ", counting from `from`.
std::filesystem::path recordedTo(std::size_t from, std::size_t n)
{
    const std::string log = logText().substr(from);
    const std::string marker = "recording to ";
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i < n; ++i) {
        at = log.find(marker, at == std::string::npos ? 0 : at + marker.size());
        if (at == std::string::npos)
            return {};
    }
    const auto start = at + marker.size();
    return log.substr(start, log.find('\n', start) - start);
}

std::string command(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput().trimmed().toStdString();
}


class JoinedApp : public ::testing::Test {
protected:
    // With the menu the application just opened, Down until a screen reader hears `item`
    // focused, then Return. Until the menu has the keyboard a Down goes nowhere, and on a busy
    // machine that can be seconds after it opened; each Down is therefore waited for.
    static bool chooseInOpenMenu(qc::test::HeardLines& heard, const QString& item)
    {
        for (int down = 0; down < 20; ++down) {
            if (QProcess::execute(QStringLiteral("xdotool"), {"key", "Down"}) != 0)
                return false;
            std::optional<QString> focused;
            waitUntil(
                [&] {
                    for (const QByteArray& line : heard.read(50)) {
                        const QString text = QString::fromUtf8(line);
                        if (text.contains(QStringLiteral("focused\ton")))
                            focused = text;
                    }
                    return focused.has_value();
                },
                3);
            if (focused && focused->endsWith(QLatin1Char('\t') + item + QLatin1Char('\t')))
                return QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"}) == 0;
        }
        return false;
    }

    void SetUp() override
    {
        // The user's go-ahead for the keyboard and caret data, and for a screen reader.
        QProcess::execute(QStringLiteral("gdbus"),
                          {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                           "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"});
        logStart_ = logText().size();
        // A silent microphone of the test's own, the default input, with a name as people see it.
        micModule_ = command(QStringLiteral("pactl"),
                             {"load-module", "module-null-source", "source_name=desk_mic",
                              "description='Desk Microphone'"});
        command(QStringLiteral("pactl"), {"set-default-source", "desk_mic"});
    }

    void launch(const nlohmann::json& settings = nlohmann::json::object(),
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        auto& store = SettingsStore::application();
        std::filesystem::create_directories(store.file().parent_path());
        nlohmann::json written = settings;
        // The first-run setup window stays away unless the test asks for it.
        if (!written.contains("setupShown"))
            written["setupShown"] = true;
        // The tests' links stand for the user's own programs, which the user let start takes.
        if (!written.contains("recordLinks"))
            written["recordLinks"] = "allowed";
        std::ofstream(store.file()) << written.dump();
        app_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        errors_.attach(app_);
        app_.setProcessEnvironment(environment);
        app_.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {});
        ASSERT_TRUE(app_.waitForStarted(30000));
        ASSERT_TRUE(logSays("app: started (pid " + std::to_string(app_.processId()) + ")", logStart_)) << logText();
    }

    void TearDown() override
    {
        if (app_.state() != QProcess::NotRunning) {
            app_.terminate();
            app_.waitForFinished(30000);
        }
        errors_.check();
        if (!micModule_.empty())
            command(QStringLiteral("pactl"), {"unload-module", QString::fromStdString(micModule_)});
    }

    std::string log() const { return logText().substr(logStart_); }
    // Starts a take with the microphone on in a silent room, up to the alert that asks about it.
    void openSilentMicrophoneAlert()
    {
        ASSERT_TRUE(reader.connected());
        launch({{"recordMicrophone", true}});
        // The microphone check listens for five seconds after the bar comes up; the room is silent.
        ASSERT_TRUE(logSays("input monitor: mic closed (nothing heard)", logStart_, 1, 30)) << log();
        ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=320&h=240&name=Quiet&countdown=0"}), 0);
        ASSERT_TRUE(reader.waitForDialog(QStringLiteral("No sound from the microphone"))) << log() << reader.describe();
    }

    // Which of `buttons` has the keyboard, as the accessibility bus tells it.
    QString focusedButton(const QStringList& buttons) const
    {
        for (const auto& node : reader.detailedNodes(QStringLiteral("Quellcast")))
            if (buttons.contains(node.name) && node.has(ScreenReader::focusedState))
                return node.name;
        return QString();
    }
    // Presses `key` once for each of `buttons`, each press waited for until the keyboard has
    // moved, and gives the buttons visited from where the keyboard was.
    QStringList tabRound(const QStringList& buttons, const char* key) const
    {
        QStringList visited{focusedButton(buttons)};
        for (qsizetype press = 0; press < buttons.size(); ++press) {
            const QString before = visited.back();
            EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", key}), 0);
            QString now;
            waitUntil([&] { now = focusedButton(buttons); return !now.isEmpty() && now != before; }, 20);
            visited.push_back(now);
        }
        return visited;
    }
    // From the button with the keyboard, Tab visits every button once and comes back, and
    // Shift+Tab goes the same way round backwards.
    void expectOneRing(const QStringList& buttons, const QString& start) const
    {
        const QStringList forward = tabRound(buttons, "Tab");
        ASSERT_EQ(forward.size(), buttons.size() + 1);
        for (const QString& button : buttons)
            EXPECT_TRUE(forward.mid(0, buttons.size()).contains(button))
                << "Tab never reached " << button.toStdString() << ": " << forward.join(" \u2192 ").toStdString();
        EXPECT_EQ(forward.last(), start) << "Tab did not come back to " << start.toStdString() << ": "
                                         << forward.join(" \u2192 ").toStdString();
        const QStringList backward = tabRound(buttons, "shift+Tab");
        QStringList reversed(forward.rbegin(), forward.rend());
        EXPECT_EQ(backward, reversed) << "Shift+Tab went " << backward.join(" \u2192 ").toStdString();
    }

    ScreenReader reader;
    QProcess app_;
    ApplicationErrors errors_;
    std::size_t logStart_ = 0;
    std::string micModule_;
};

TEST_F(JoinedApp, RestartAndDeleteAskInADialogAndDoWhatTheAnswerSays)
{
    ASSERT_TRUE(reader.connected());
    launch();
    const auto first = RecordingsFolder::standard() / "Restarted.quellcast";
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=640&h=480&name=Restarted&countdown=0"}), 0);
    ASSERT_TRUE(logSays("recording started", logStart_)) << log();
    ASSERT_EQ(recordedTo(logStart_, 1), first);
    QThread::sleep(2);

    // The bar's Restart asks first, in a dialog of its own with the take's length.
    ASSERT_TRUE(reader.press(QStringLiteral("Restart recording"))) << log();
    ASSERT_TRUE(reader.waitForDialog(QStringLiteral("Restart the recording?"))) << log() << reader.describe();
    bool explained = false;
    for (const auto& node : reader.nodes())
        explained = explained
            || (node.name.startsWith(QStringLiteral("This 0:"))
                && node.name.endsWith(QStringLiteral(" take will be moved to the Trash and a new recording starts.")));
    EXPECT_TRUE(explained);
    EXPECT_TRUE(reader.find(QStringLiteral("Keep This Take"), ScreenReader::buttonRole));
    EXPECT_TRUE(std::filesystem::exists(first)) << "nothing happens to the take before the answer";

    // Restarting trashes the first take and records a new one.
    ASSERT_TRUE(reader.press(QStringLiteral("Restart")));
    ASSERT_TRUE(logSays("recording restarted: Restarted.quellcast moved to the Trash", logStart_)) << log();
    ASSERT_TRUE(logSays("recording started", logStart_, 2)) << log();
    EXPECT_FALSE(std::filesystem::exists(first));
    const auto trash = std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Trash" / "files" / "Restarted.quellcast";
    EXPECT_TRUE(std::filesystem::exists(trash / "screen.mov")) << trash;
    const auto second = recordedTo(logStart_, 2);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_TRUE(std::filesystem::exists(second));
    QThread::sleep(2);

    // Delete asks too, and its answer removes the take.
    ASSERT_TRUE(reader.press(QStringLiteral("Delete recording")));
    ASSERT_TRUE(reader.waitForDialog(QStringLiteral("Delete this recording?"))) << log() << reader.describe();
    EXPECT_TRUE(reader.find(QStringLiteral("Keep"), ScreenReader::buttonRole));
    ASSERT_TRUE(reader.press(QStringLiteral("Delete")));
    ASSERT_TRUE(logSays("recording deleted: " + second.filename().string(), logStart_)) << log();
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(occurrences(log(), "recording started"), 2u) << "nothing more was recorded";
    EXPECT_EQ(app_.state(), QProcess::Running);
}

TEST_F(JoinedApp, ALinkTakeRefusedAtItsStartShowsItsSentenceInTheBarAndKeepsIt)
{
    ASSERT_TRUE(reader.connected());
    // A first start: the setup window is open when the link asks for a take.
    launch({{"setupShown", false}});
    const auto setupShown = [&] {
        const auto node = reader.find(QStringLiteral("Set up Quellcast"));
        return node && reader.visible(*node);
    };
    ASSERT_TRUE(waitUntil(setupShown, 60)) << log() << reader.describe();
    // A folder that cannot be made: a file stands where it would go. (The tests run with every
    // right to the disk, so a folder without write permission would not refuse them.)
    TempDir dir;
    std::ofstream(dir / "Takes") << "not a folder";
    const auto folder = dir / "Takes" / "Demo";
    ASSERT_EQ(runCopy({QString::fromStdString("quellcast://record?x=0&y=0&w=640&h=480&countdown=0&folder=" + folder.string())}),
              0);
    const std::string marker = "recording didn't start: ";
    ASSERT_TRUE(logSays(marker, logStart_)) << log();
    const std::string rest = log().substr(log().find(marker) + marker.size());
    const std::string sentence = rest.substr(0, rest.find('\n'));
    EXPECT_NE(sentence.find("couldn't be created"), std::string::npos) << sentence;

    // The bar comes up with the sentence, and the link's area giving way to the user's own
    // source does not take it away.
    const QString warning = QStringLiteral("Warning: ") + QString::fromStdString(sentence);
    const auto shown = [&] {
        const auto node = reader.find(warning);
        return node && reader.visible(*node);
    };
    ASSERT_TRUE(waitUntil(shown, 60)) << log() << reader.describe();
    // The user's source is back once the log says why the take did not start; a sentence the
    // bar retired for the change would be gone by the time the application has handled what
    // it had queued then.
    ASSERT_TRUE(logSays("remote: the take did not start: ", logStart_)) << log();
    const std::string bar = command(QStringLiteral("xdotool"), {"search", "--name", "^Capture Bar$"});
    ASSERT_FALSE(bar.empty()) << "no capture bar on screen";
    ASSERT_TRUE(x11::test::waitUntilHandled(nullptr, std::uint32_t(std::stoul(bar.substr(0, bar.find('\n'))))));
    EXPECT_TRUE(shown()) << "the sentence went away by itself\n" << reader.describe();
    EXPECT_TRUE(setupShown()) << "the setup window went away with a take that never started\n" << reader.describe();
    const char* build = std::getenv("QC_BUILD_DIR");
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-f", "x11grab", "-i", QString::fromLocal8Bit(std::getenv("DISPLAY")),
                       "-frames:v", "1",
                       QString::fromLocal8Bit(build ? build : ".") + "/screenshots/link-take-refused.png"});
}

// A first start: the setup window opens, and once Escape closes it the keyboard is in the
// capture bar, the window the next step is taken in, and Orca says where it landed. Without it
// no window had the keyboard and nothing was said.
TEST_F(JoinedApp, ClosingTheSetupWindowLeavesTheKeyboardInTheBarAndOrcaSaysIt)
{
    if (const auto why = OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    ASSERT_TRUE(reader.connected());
    OrcaSpeech orca;
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    launch({{"setupShown", false}});
    const auto setupShown = [&] {
        const auto node = reader.find(QStringLiteral("Set up Quellcast"));
        return node && reader.visible(*node);
    };
    ASSERT_TRUE(waitUntil(setupShown, 30)) << log() << reader.describe();
    ASSERT_TRUE(orca.waitFor([](const QString& line) { return line.contains(QStringLiteral("Set up Quellcast")); }, 120))
        << orca.since();
    ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    orca.clear();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !setupShown(); }, 30)) << "Escape left the setup window open";
    const auto barFocused = [&] {
        for (const auto& node : reader.detailedNodes(QStringLiteral("Quellcast")))
            if (node.has(ScreenReader::focusedState))
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(barFocused, 30)) << "no control has the keyboard after the setup window closed\n"
                                          << reader.describe();
    EXPECT_TRUE(orca.waitFor([](const QString& line) { return line.contains(QStringLiteral("Capture Bar")); }, 120))
        << "Orca did not say the keyboard reached the capture bar; it said:\n" << orca.since();
    // A first-start user is told, with the bar, how to bring it back from anywhere.
    EXPECT_TRUE(orca.waitFor([](const QString& line) { return line.contains(QStringLiteral("Ctrl+Shift+0")); }, 60))
        << orca.since();
    std::fprintf(stderr, "Orca after the setup window closed:\n%s\n", orca.since().c_str());
}

// The setup window's folded line of the kinds already allowed, reached by Tab and worked by
// Space: the line is made again each time it folds or unfolds, and Orca hears it with the
// keyboard still on it, opened and then closed.
TEST_F(JoinedApp, TheSetupWindowsAllowedLineIsHeardOpeningAndClosing)
{
    if (const auto why = OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    ASSERT_TRUE(reader.connected());
    OrcaSpeech orca;
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    launch({{"setupShown", false}});
    ASSERT_TRUE(orca.waitFor([](const QString& line) { return line.contains(QStringLiteral("Set up Quellcast")); }, 120))
        << orca.since();
    const auto key = [&](const char* name) {
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        orca.clear();
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", name}), 0);
    };
    // Each Tab once Orca has caught up, until Orca says the line's name.
    QString said;
    QStringList walked;
    for (int tab = 0; tab < 16 && said.isEmpty(); ++tab) {
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        ASSERT_TRUE(orca.waitFor([](const QString& line) { return !line.startsWith(QStringLiteral("tab")); }, 120))
            << "Tab " << tab + 1 << " was not heard; Orca said:\n" << orca.since();
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        for (const QString& line : orca.heardSince()) {
            walked.push_back(line);
            if (line.startsWith(QStringLiteral("Allowed (")))
                said = line;
        }
    }
    ASSERT_FALSE(said.isEmpty()) << "Tab never reached the line of allowed kinds; Orca said:\n"
                                 << walked.join('\n').toStdString();
    std::fprintf(stderr, "Tab to the allowed line, Orca said: %s\n", said.toUtf8().constData());
    EXPECT_TRUE(said.contains(QStringLiteral("collapsed"))) << said.toStdString();
    for (const QString state : {QStringLiteral("expanded"), QStringLiteral("collapsed")}) {
        ASSERT_NO_FATAL_FAILURE(key("space"));
        EXPECT_TRUE(orca.waitFor([&](const QString& line) { return line.contains(state); }, 120))
            << "Space on the allowed line: Orca did not say \"" << state.toStdString() << "\"; it said:\n"
            << orca.since();
        std::fprintf(stderr, "Space on the allowed line, Orca said:\n%s\n", orca.since().c_str());
    }
}

// With no sound server at all, turning on Follow my voice in the bar's teleprompter opens a
// dialog that says so and what to do, with no privacy settings to send the user to.
TEST_F(JoinedApp, FollowMyVoiceWithNoSoundServerSaysTheServerIsNotRunning)
{
    ASSERT_TRUE(reader.connected());
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", "unix:/nonexistent/quellcast-test-socket");
    launch(nlohmann::json::object(), environment);
    // The bar's Teleprompter button opens its popover on a right-click where it stands.
    const auto button = reader.waitFor(QStringLiteral("Teleprompter"), std::nullopt, 20);
    ASSERT_TRUE(button) << log() << reader.describe();
    const auto box = reader.extents(*button);
    ASSERT_TRUE(box && (*box)[2] > 0) << reader.describe();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {"mousemove", QString::number((*box)[0] + (*box)[2] / 2),
                                 QString::number((*box)[1] + (*box)[3] / 2), "click", "3"}),
              0);
    // The popover opens with the keyboard in its script; the switch is two fields on, after the
    // text size, and Space turns it on, as a keyboard user does.
    ASSERT_TRUE(waitUntil([] { return command(QStringLiteral("xdotool"), {"getwindowfocus", "getwindowname"}) != "Capture Bar"
                                          && !command(QStringLiteral("xdotool"), {"getwindowfocus"}).empty(); },
                          20));
    QThread::msleep(500);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "--delay", "150", "Tab", "Tab", "space"}), 0);
    const QString message = QStringLiteral("Follow my voice needs Microphone");
    ASSERT_TRUE(reader.waitForDialog(message, 60)) << log() << reader.describe();
    const QString informative = QStringLiteral(
        "The sound server isn't running, so follow my voice stays off. Start PulseAudio or PipeWire, then try again.");
    EXPECT_TRUE(reader.find(informative)) << reader.describe();
    EXPECT_TRUE(reader.find(QStringLiteral("OK"), ScreenReader::buttonRole)) << reader.describe();
    EXPECT_FALSE(reader.find(QStringLiteral("Open Settings"), ScreenReader::buttonRole)) << reader.describe();
    for (const auto& node : reader.nodes())
        EXPECT_FALSE(node.name.contains(QStringLiteral("Privacy"))) << node.name.toStdString();
    EXPECT_TRUE(logSays("permissions: " + message.toStdString() + ". " + informative.toStdString(), logStart_)) << log();
    const char* build = std::getenv("QC_BUILD_DIR");
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-f", "x11grab", "-i", QString::fromLocal8Bit(std::getenv("DISPLAY")),
                       "-frames:v", "1",
                       QString::fromLocal8Bit(build ? build : ".") + "/screenshots/no-sound-server-dialog.png"});
    ASSERT_TRUE(reader.press(QStringLiteral("OK")));
    EXPECT_EQ(app_.state(), QProcess::Running);
}

TEST_F(JoinedApp, TheBarsMenuReachesSettingsFromAScreenReaderAndTheKeyboard)
{
    // Qt hands an open popup menu to a screen reader through focus events rather than as a window
    // of the application, so the menu is reached as its user does: press the menu button, then
    // choose with the keys the open menu holds.
    ASSERT_TRUE(reader.connected());
    launch();
    qc::test::HeardLines heard(QStringLiteral("Quellcast"));
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    ASSERT_TRUE(reader.press(QStringLiteral("Quellcast menu"))) << log() << reader.describe();
    ASSERT_TRUE(chooseInOpenMenu(heard, QStringLiteral("Settings\u2026"))) << "the menu never reached Settings";
    EXPECT_TRUE(reader.waitFor(QStringLiteral("Quellcast Settings"), std::nullopt, 30)) << log() << reader.describe();
    EXPECT_TRUE(reader.find(QStringLiteral("Recordings"))) << reader.describe();
}

TEST_F(JoinedApp, ASpeechModelDownloadedInSettingsLetsTheRecordSlotGoWithoutAClick)
{
    ASSERT_TRUE(reader.connected());
    TempDir served;
    const std::string model = speech::test::randomText(64 * 1024);
    speech::test::writeText(served / "whisper.bin", model);
    speech::test::LocalServer server(served.path());
    ASSERT_TRUE(server.running());
    // French voice following needs the downloaded Whisper model; Settings opens on its page.
    launch({{"teleprompterEnabled", true},
            {"teleprompterFollowVoice", true},
            {"teleprompterLanguage", "fr"},
            {"whisperModelURL", server.url("whisper.bin")},
            {"whisperModelSHA256", speech::test::sha256Of(served / "whisper.bin")},
            {"whisperModelBytes", model.size()},
            {"settingsTab", "speech"}});
    const QString pill = QStringLiteral("Check again for the speech model");
    const auto pillShown = [&] {
        const auto node = reader.find(pill, ScreenReader::buttonRole);
        return node && reader.visible(*node);
    };
    ASSERT_TRUE(waitUntil(pillShown, 60)) << log() << reader.describe();

    qc::test::HeardLines heard(QStringLiteral("Quellcast"));
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    ASSERT_TRUE(reader.press(QStringLiteral("Quellcast menu"))) << log() << reader.describe();
    ASSERT_TRUE(chooseInOpenMenu(heard, QStringLiteral("Settings\u2026"))) << "the menu never reached Settings";
    ASSERT_TRUE(reader.press(QStringLiteral("Download French speech recognition (Whisper)"), 30)) << log() << reader.describe();
    EXPECT_TRUE(waitUntil([&] { return !pillShown(); }, 30)) << "the slot still holds the take once the model is in\n"
                                                             << log();

    // Removed again, the model is missing again, and the slot says so by itself.
    ASSERT_TRUE(reader.press(QStringLiteral("Remove French speech recognition (Whisper)"), 30)) << log() << reader.describe();
    EXPECT_TRUE(waitUntil(pillShown, 30)) << "the slot missed the removal\n" << log();
    std::filesystem::remove(speech::whisperModelFile());
}

TEST_F(JoinedApp, ASilentMicrophoneIsAskedAboutAndRecordAnywayRecords)
{
    ASSERT_NO_FATAL_FAILURE(openSilentMicrophoneAlert());
    EXPECT_TRUE(reader.find(QStringLiteral("Cancel"), ScreenReader::buttonRole));
    EXPECT_TRUE(reader.find(QStringLiteral("Choose Another Mic\u2026"), ScreenReader::buttonRole));
    const std::string microphone = "Desk Microphone";
    bool named = false;
    for (const auto& node : reader.nodes())
        named = named
            || node.name.toStdString() == microphone + " didn't pick up any sound while it was checked: is it muted, or "
                                                       "the wrong input? Choose Another Mic\u2026 listens again while you pick.";
    EXPECT_TRUE(named) << "the dialog names " << microphone;
    EXPECT_EQ(occurrences(log(), "recording started"), 0u) << "no take before the answer";

    ASSERT_TRUE(reader.press(QStringLiteral("Record Anyway")));
    ASSERT_TRUE(logSays("recording started", logStart_)) << log();
    QThread::sleep(1);
    ASSERT_EQ(runCopy({"quellcast://stop"}), 0);
    const auto package = RecordingsFolder::standard() / "Quiet.quellcast";
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(package / "cursor.cast"); }, 30)) << log();
}

// The silent-microphone alert is one ring for the keyboard: from its default, Cancel, Tab visits
// every button once and comes back to Cancel, and Shift+Tab goes the same way round backwards.
TEST_F(JoinedApp, TheSilentMicrophoneAlertTabsThroughEveryButtonAndBackToCancel)
{
    ASSERT_NO_FATAL_FAILURE(openSilentMicrophoneAlert());
    const QStringList buttons = {"Cancel", "Record Anyway", QString::fromUtf8("Choose Another Mic\u2026")};
    ASSERT_TRUE(waitUntil([&] { return focusedButton(buttons) == "Cancel"; }, 20))
        << "the alert opened with the keyboard on \"" << focusedButton(buttons).toStdString() << "\"";
    ASSERT_NO_FATAL_FAILURE(expectOneRing(buttons, "Cancel"));

    // Cancel, the default, still answers from the keyboard: no take starts.
    ASSERT_EQ(focusedButton(buttons), "Cancel");
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"}), 0);
    EXPECT_TRUE(logSays("answered \u201cNo sound from the microphone\u201d with \u201cCancel\u201d", logStart_)) << log();
    EXPECT_EQ(occurrences(log(), "recording started"), 0u) << "Cancel started a take";
}

// The question after a crash, at the next start, is one ring for the keyboard too: from its
// default, Send, Tab visits every button once and comes back.
TEST_F(JoinedApp, TheCrashReportQuestionTabsThroughEveryButtonAndBackToSend)
{
    ASSERT_TRUE(reader.connected());
    const auto pending = files::applicationSupportFolder() / "Crash Reports";
    std::filesystem::create_directories(pending);
    const auto report = pending / "0123456789abcdef0123456789abcdef.json";
    std::ofstream(report) << R"({"event_id": "0123456789abcdef0123456789abcdef", "level": "fatal", "platform": "native"})";
    launch();
    const QStringList buttons = {"Send", QString::fromUtf8("Don\u2019t Send"), "Always Send"};
    ASSERT_TRUE(reader.waitFor(QStringLiteral("Always Send"), ScreenReader::buttonRole, 30)) << log() << reader.describe();
    ASSERT_TRUE(waitUntil([&] { return focusedButton(buttons) == "Send"; }, 20))
        << "the question opened with the keyboard on \"" << focusedButton(buttons).toStdString() << "\"";
    ASSERT_NO_FATAL_FAILURE(expectOneRing(buttons, "Send"));
    ASSERT_TRUE(reader.press(QString::fromUtf8("Don\u2019t Send")));
    EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(report); }, 30)) << "the report was kept after Don\u2019t Send";
}

// The bar's Teleprompter button as a keyboard and a screen reader work it: the reader's second
// action and the menu keys open its popover and leave the teleprompter as it was, the reader's
// own action is a click, which turns it on with its popover; Orca speaks the script the
// keyboard lands in.
TEST_F(JoinedApp, TheTeleprompterPopoverOpensByTheReadersSecondActionAndTheMenuKeys)
{
    ASSERT_TRUE(reader.connected());
    std::optional<OrcaSpeech> orca;
    if (const auto why = OrcaSpeech::unavailable())
        std::fprintf(stderr, "%s\n", why->c_str());
    else
        orca.emplace();
    launch();
    if (orca)
        ASSERT_TRUE(orca->ready(180)) << orca->since();
    constexpr unsigned checkedState = 4; // ATSPI_STATE_CHECKED
    const auto button = [&] {
        for (const auto& node : reader.detailedNodes(QStringLiteral("Quellcast")))
            if (node.name == "Teleprompter" && node.role != 0)
                return std::optional<ScreenReader::Node>(node);
        return std::optional<ScreenReader::Node>();
    };
    // The popover is a window of its own on the screen; the reader meets it by the focus it
    // takes, in its script.
    const auto windowsShown = [&] {
        return QString::fromStdString(command(QStringLiteral("xdotool"),
                                              {"search", "--onlyvisible", "--pid", QString::number(app_.processId())}))
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    qc::test::HeardLines heard(QStringLiteral("Quellcast"));
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    const auto heardFocusOn = [&](const QString& name) {
        return waitUntil([&] {
            for (const QByteArray& line : heard.read(50))
                if (QString::fromUtf8(line).contains("focused\ton\t" + name + "\t"))
                    return true;
            return false;
        }, 30);
    };
    const int barOnly = windowsShown();
    const auto scriptShown = [&] { return windowsShown() > barOnly; };
    ASSERT_TRUE(waitUntil([&] { return button().has_value(); }, 30)) << log() << reader.describe();
    EXPECT_TRUE(button()->actions.contains("ShowMenu")) << button()->actions.join(", ").toStdString();
    ASSERT_FALSE(button()->has(checkedState));

    // The reader's second action: the popover alone.
    ASSERT_TRUE(reader.act(QStringLiteral("Teleprompter"), QStringLiteral("ShowMenu"))) << reader.describe();
    ASSERT_TRUE(heardFocusOn("Script")) << "ShowMenu opened no popover with the keyboard in its script";
    EXPECT_TRUE(scriptShown());
    EXPECT_FALSE(button()->has(checkedState)) << "ShowMenu turned the teleprompter on";
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !scriptShown(); }, 30)) << "Escape left the popover open";

    // The menu keys on the focused button, as on the bar's other menus.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "ctrl+shift+0"}), 0);
    const auto buttonFocused = [&] { const auto b = button(); return b && b->has(ScreenReader::focusedState); };
    // Each Tab waited for until the keyboard has moved on (or reached the button); the bar has
    // no focused control before the first.
    const auto focusedNode = [&]() -> std::optional<ScreenReader::Node> {
        for (const auto& node : reader.detailedNodes(QStringLiteral("Quellcast")))
            if (node.has(ScreenReader::focusedState))
                return node;
        return std::nullopt;
    };
    for (int tab = 0; tab < 16 && !buttonFocused(); ++tab) {
        const auto before = focusedNode();
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "Tab"}), 0);
        waitUntil([&] {
            const auto now = focusedNode();
            return buttonFocused() || (now && (!before || now->path != before->path));
        }, 60);
    }
    ASSERT_TRUE(buttonFocused()) << "Tab never reached the Teleprompter button";
    if (orca) {
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
        orca->clear();
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "shift+F10"}), 0);
    ASSERT_TRUE(heardFocusOn("Script")) << "Shift+F10 opened no popover with the keyboard in its script";
    EXPECT_TRUE(scriptShown());
    EXPECT_FALSE(button()->has(checkedState)) << "Shift+F10 turned the teleprompter on";
    if (orca) {
        QString said;
        EXPECT_TRUE(orca->waitFor([&](const QString& line) {
            if (!line.startsWith("Script"))
                return false;
            said = line;
            return true;
        }, 120)) << "Orca did not speak the script; it said:\n" << orca->since();
        std::fprintf(stderr, "after Shift+F10 on Teleprompter Orca said: %s\n", said.toUtf8().constData());
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !scriptShown(); }, 30)) << "Escape left the popover open";

    // The reader's own action is a click: on, with the popover.
    ASSERT_TRUE(reader.press(QStringLiteral("Teleprompter")));
    EXPECT_TRUE(waitUntil([&] { const auto b = button(); return b && b->has(checkedState); }, 30))
        << "the reader's action did not turn the teleprompter on";
    EXPECT_TRUE(waitUntil(scriptShown, 30)) << "turned on, the teleprompter shows no popover";
}

TEST_F(JoinedApp, TheAgentServerReadsTheDefaultMicrophoneByName)
{
    launch();
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            environment[line.substr(0, equals)] = line.substr(equals + 1);
    }
    ServerProcess server(environment);
    server.call(1, "get_recording_setup");
    const auto response = server.awaitResponse(1);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    const auto setup = nlohmann::json::parse(firstText(response));
    EXPECT_EQ(setup["microphone"]["selected"], "Desk Microphone (system default)") << setup.dump(2);
}

} // namespace
} // namespace qc::test
