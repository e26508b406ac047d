/*
 * Drives the setup link into a real AppModel built on a fake desk. A "setup" request passes from
 * SetupHandler through AppModelSetupTarget to the model's setters, and the settings store is then
 * read to see that the choice was kept. A "permissions" request ends at the window interface
 * instead.
 */
#include "session/model/Fakes.h"

#include "session/model/AppModel.h"
#include "setuplink/AppModelSetupTarget.h"
#include "setuplink/SetupHandler.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qc::setuplink {
namespace {

// The link changes the session's own inputs, through its setters, so the choices are kept.
TEST(AppModelSetupTarget, SetupChangesTheSessionsInputsAndKeepsThem)
{
    test::TempDir temp;
    // Set before the model is built and a reply path is asked for. The folder is declared first,
    // so it is destroyed last, after the variables are restored.
    test::ScopedEnv config("XDG_CONFIG_HOME", (temp / "config").string());
    test::ScopedEnv state("XDG_STATE_HOME", (temp / "state").string());
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", temp.path().string());
    test::FakeDesk desk;
    AppModel model(desk.engines(), desk.windows);
    desk.devices->cameraList = {{"cam-a", "Integrated Webcam"}, {"cam-b", "Logi Brio Webcam"}};
    desk.devices->microphoneList = {{"usb-mic", "Blue Yeti"}, {"hda", "Built-in usb-mic Array"}};

    struct Windows : SetupLinkWindows {
        bool setupWindowOpened = false;
        bool teleprompterOn() const override { return false; }
        bool followVoice() const override { return false; }
        bool teleprompterFrench() const override { return false; }
        void setTeleprompterOn(bool) override {}
        void setFollowVoice(bool) override {}
        void showSetupWindow(std::function<void()>) override { setupWindowOpened = true; }
    } windows;
    SetupHandler handler(std::make_shared<AppModelSetupTarget>(model, windows));

    Request asked{"setup", {{"camera", "brio"}, {"microphone", "usb-mic"}, {"system_audio", "off"}}, newReplyFile(),
                  Uuid::make()};
    ASSERT_TRUE(handler.receive(asked));
    EXPECT_EQ(model.cameraDeviceID(), "cam-b");     // third pass: a word inside the name
    EXPECT_EQ(model.microphoneDeviceID(), "usb-mic"); // first pass: the id, though another name contains it
    EXPECT_FALSE(model.recordSystemAudio());
    // Reads the settings again, so that the check below sees what was stored. A missing key counts
    // as true there and fails the check.
    SettingsStore::application().reload();
    EXPECT_FALSE(SettingsStore::application().value("recordSystemAudio").value_or(true).get<bool>());

    Request window{"permissions", {}, newReplyFile(), Uuid::make()};
    ASSERT_TRUE(handler.receive(window));
    EXPECT_TRUE(windows.setupWindowOpened);
    EXPECT_EQ(desk.windows.count("activateApplication"), 1);
    // No event loop runs in this test: the permissions reply is already written when receive()
    // returns.
    EXPECT_TRUE(std::filesystem::exists(window.replyFile));
}

} // namespace
} // namespace qc::setuplink
