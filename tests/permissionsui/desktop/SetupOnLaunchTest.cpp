/*
 * Starts the application model and its permissions window twice on the same settings and checks
 * that the setup window opens by itself once. launch() stands for one program start: it drops the
 * previous pair, installs the handler through which the model asks for the setup window, then
 * makes the model and the window. The first start leaves the setupShown setting behind, and the
 * second start has to find it there.
 */
#include "../../session/model/TakeFixture.h"
#include "../model/FakeAgents.h"

#include "session/model/SetupSettings.h"
#include "permissionsui/views/PermissionsWindow.h"

#include <QAbstractButton>
#include <QWidget>
#include <QWindow>

namespace qc::test {
namespace {

// The session and its permissions window as the application starts them.
class SetupOnLaunch : public TakeFixture {
protected:
    void launch()
    {
        // The window goes before the model because it was built on the model's permission backend.
        window_.reset();
        model_.reset();
        // The handler reads window_ when it runs, so it can be installed before the window exists.
        desk.windows.setupOpened = [this](std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                                          std::function<void(bool)> closed) {
            window_->showSetup(std::move(outdated), std::move(connectAgent), std::move(closed));
        };
        AppModel& m = model();
        window_ = std::make_unique<permissionsui::PermissionsWindow>(m.permissionBackend(), [] {},
                                                                      agents.configuration());
    }

    QWidget* shownWindow() const
    {
        QWidget* w = window_->window();
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() ? w : nullptr;
    }

    FakeAgents agents;
    std::unique_ptr<permissionsui::PermissionsWindow> window_;
};

TEST_F(SetupOnLaunch, TheSetupWindowOpensOnTheFirstStartAndNotOnTheSecond)
{
    launch();
    ASSERT_TRUE(waitUntil([&] { return shownWindow() != nullptr; }));
    QWidget* w = shownWindow();
    EXPECT_EQ(w->windowTitle(), "Set up Quellcast");
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "it floats";
    EXPECT_TRUE(SettingsStore::application().get(setup_settings::setupShown));
    QAbstractButton* done = nullptr;
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->accessibleName() == "Done" && b->isVisible())
            done = b;
    ASSERT_NE(done, nullptr);
    done->click();
    EXPECT_FALSE(window_->visible());

    launch();
    // A missing window proves something only once the second model has got this far and its queued
    // work has run. Checked straight after launch(), it would pass too early.
    ASSERT_TRUE(waitUntil([&] { return model().setupShownThisLaunch(); }));
    ASSERT_TRUE(waitUntilQueuedWorkRan());
    EXPECT_EQ(window_->window(), nullptr) << "the second start shows nothing";
}

} // namespace
} // namespace qc::test
