// The window side as the session reaches it, without the rest of the application.
#include "capturebar/model/HeldTeleprompter.h"
#include "permissions/LinuxPermissionBackend.h"
#include "permissionsui/views/PermissionsSettingsPage.h"
#include "shell/app/QuestionDialog.h"
#include "settingsui/RecordingsSource.h"
#include "settingsui/SettingsWindow.h"
#include "shell/app/ShellWindows.h"

#include "permissions/PermissionGate.h"
#include "platform/settings/SettingsStore.h"
#include "teleprompter/model/TeleprompterModel.h"

#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace qc::shell {
namespace {

// Answers the question dialog that comes up next with a key or the named button.
void answerNextDialog(std::function<void(QMessageBox&)> answer)
{
    // Polls, because the dialog comes up only after this function has returned and the caller has
    // asked its question. The timer has no parent and deletes itself once it has answered.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Not up yet, or not shown yet: the next tick looks again.
        if (!box || !box->isVisible())
            return;
        // Stopped before the answer is given, so one call answers one box even if the answer
        // handles events itself. deleteLater, not delete, because the timer is still in the middle
        // of its own signal.
        timer->stop();
        timer->deleteLater();
        answer(*box);
    });
    timer->start(20);
}

// Matches the whole text of a button. A title that no button has clicks nothing, which leaves the
// dialog open and its caller waiting.
void press(QMessageBox& box, const QString& title)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == title)
            button->click();
}

TEST(QuestionDialog, AnswersTheIndexOfTheButtonAndEscapeNeverDestroys)
{
    Question restart;
    restart.message = "Restart the recording?";
    restart.informative = "This 0:05 take will be moved to the Trash and a new recording starts.";
    restart.buttons = {"Restart", "Keep This Take"};
    restart.firstIsDestructive = true;

    // Set up before the question is asked, since waitFor below returns only when the dialog has
    // been answered.
    answerNextDialog([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("Restart the recording?"));
        EXPECT_EQ(box.informativeText(), QStringLiteral("This 0:05 take will be moved to the Trash and a new recording starts."));
        press(box, "Restart");
    });
    // The answer is the button's index in `buttons`: "Restart" is 0 and "Keep This Take" is 1.
    EXPECT_EQ(QCoro::waitFor(askInDialog(restart)), 0);

    // Return and Escape both keep the take: the destructive answer is never the default.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Sent straight to the box, so the test doesn't depend on which window has the keyboard
        // focus.
        answerNextDialog([key](QMessageBox& box) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&box, &event);
        });
        EXPECT_EQ(QCoro::waitFor(askInDialog(restart)), 1) << key;
    }

    // Without firstIsDestructive, Escape answers the first button, index 0. In the question above
    // the same key gave 1, so the flag decides which button is the way out.
    Question inputs;
    inputs.message = "No sound from the microphone";
    inputs.buttons = {"Cancel", "Record Anyway", "Choose Another Mic\u2026"};
    answerNextDialog([](QMessageBox& box) { press(box, QString::fromUtf8("Choose Another Mic\u2026")); });
    EXPECT_EQ(QCoro::waitFor(askInDialog(inputs)), 2);
    answerNextDialog([](QMessageBox& box) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    });
    EXPECT_EQ(QCoro::waitFor(askInDialog(inputs)), 0) << "Escape is Cancel";
}

// Has no language wait for a download and makes no following, so the case below is about the
// permission question alone.
struct NoFollowers : teleprompter::VoiceFollowers {
    std::unique_ptr<teleprompter::VoiceFollowing> make(const teleprompter::ScriptDocument&) override { return nullptr; }
    bool needsDownloadedModel(teleprompter::PrompterLanguage) const override { return false; }
};

// With no sound server at all, turning on Follow my voice goes through the desktop's own
// answers, the gate and the window side's dialog: the dialog says the sound server isn't
// running, and offers no privacy settings this desktop has not.
TEST(ShellWindows, FollowMyVoiceWithNoSoundServerSaysSoInItsDialog)
{
    const char* old = std::getenv("PULSE_SERVER");
    // Copied, because changing the variable may invalidate the text `old` points to. From here on
    // `old` only tells whether the variable was set at all.
    const std::string kept = old ? old : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/quellcast-test-socket", 1);
    // Made after PULSE_SERVER has been changed, so none of these objects can have met the real
    // sound server first. The chain is built from the bottom up: the gate asks the backend and
    // shows its question through `windows`, and the model asks the gate.
    LinuxPermissionBackend backend;
    bar::HeldTeleprompter held;
    ShellWindows windows(backend, held, [] {});
    PermissionGate gate(backend, windows);
    test::TempDir dir;
    // A settings file of its own, so the switch turned on here doesn't end up in the application's
    // settings.
    SettingsStore store(dir.path() / "settings.json");
    NoFollowers followers;
    teleprompter::TeleprompterModel prompter(store, followers, &gate);

    QString text, informative;
    QStringList buttons;
    bool answered = false;
    // Only collects what the dialog shows; the comparisons come after the wait, when it is known
    // that a dialog came at all.
    answerNextDialog([&](QMessageBox& box) {
        text = box.text();
        informative = box.informativeText();
        for (QAbstractButton* button : box.buttons())
            buttons << button->text();
        answered = true;
        press(box, "OK");
    });
    prompter.setFollowVoice(true);
    EXPECT_FALSE(prompter.followVoice()) << "the switch falls back at once";
    // Handles events meanwhile, which both the dialog and the timer that answers it need.
    EXPECT_TRUE(test::waitUntil([&] { return answered; }, 60));
    EXPECT_EQ(text, QStringLiteral("Follow my voice needs Microphone"));
    EXPECT_EQ(informative, QStringLiteral("The sound server isn't running, so follow my voice stays off. Start "
                                          "PulseAudio or PipeWire, then try again."));
    EXPECT_EQ(buttons, QStringList{"OK"});
    // OK only closes the dialog; it doesn't turn the switch back on.
    EXPECT_FALSE(prompter.followVoice());
    // Other tests in this process see the same environment. A variable that wasn't set is removed
    // again, not left behind as an empty one.
    if (old)
        ::setenv("PULSE_SERVER", kept.c_str(), 1);
    else
        ::unsetenv("PULSE_SERVER");
}

// No recordings: enough for the settings window's first page.
struct NoRecordings : settingsui::RecordingsSource {
    std::vector<settingsui::Recording> allRecordings() override { return {}; }
    std::set<std::filesystem::path> busyFolders() const override { return {}; }
    std::vector<std::filesystem::path> moveToTrash(const std::vector<std::filesystem::path>&) override { return {}; }
    bool idle() const override { return true; }
    void open(const std::filesystem::path&) override {}
};

TEST(ShellWindows, SettingsOpenTheSettingsWindowWithItsPermissionsPage)
{
    LinuxPermissionBackend backend;
    bar::HeldTeleprompter teleprompter;
    ShellWindows windows(backend, teleprompter, [] {});
    NoRecordings recordings;
    settingsui::SettingsWindow settingsWindow(recordings, backend, [] {});
    // ShellWindows makes no settings window itself: it has none until it is given one, and that
    // one remains the test's own object.
    EXPECT_EQ(windows.settingsWindow(), nullptr);
    windows.setSettingsWindow(&settingsWindow);
    windows.openSettings();
    QWidget* settings = windows.settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Quellcast Settings"));
    // Looked up by its type among the window's children, so its place in the window may change
    // without breaking this.
    EXPECT_NE(settings->findChild<permissionsui::PermissionsSettingsPage*>(), nullptr);
    windows.openSettings();
    EXPECT_EQ(windows.settingsWindow(), settings) << "a second Settings… brings the same window";

    // The teleprompter's switches reach the teleprompter; voice following asks for its rights.
    EXPECT_TRUE(windows.voicePermissions().empty());
    // Goes in through `windows` and is read from `teleprompter`, which shows that both work on the
    // same state. The list of permissions follows it: empty while the switch is off, filled while
    // it is on.
    windows.setFollowVoice(true);
    EXPECT_TRUE(teleprompter.followVoice());
    EXPECT_FALSE(windows.voicePermissions().empty());
    windows.stopFollowingVoice();
    EXPECT_FALSE(teleprompter.followVoice());
    // Switching voice following on and off here has not brought up the permissions window.
    EXPECT_FALSE(windows.permissionsWindowVisible());
}

} // namespace
} // namespace qc::shell
