#pragma once

// The setup window as it opens on the test desktop with the application's look, on a settings
// folder of its own: the screen, accessibility, microphone and camera allowed, the rest refused.
#include "../../session/model/Fakes.h"
#include "../model/FakeAgents.h"

#include "permissionsui/model/AgentRowsState.h"
#include "permissionsui/views/PermissionsWindow.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "ui-kit/theme/AppLook.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace qc::test {

struct OpenedSetupWindow {
    OpenedSetupWindow()
    {
        SettingsStore::application().reload();
        applyKitLook(*qApp);
        using K = RecordingPermission;
        for (K kind : permission::allCases)
            backend.access_[kind] = PermissionBackend::Access::refused;
        for (K kind : {K::screen, K::accessibility, K::microphone, K::camera})
            backend.access_[kind] = PermissionBackend::Access::allowed;
        window.emplace(backend, [] {}, agents.configuration());
        window->showSetup({}, [] {}, [](bool) {});
        // The agent applications are read on a thread, and the list is built again once they are:
        // widgets found before then go away.
        QObject::connect(window->agentRows(), &AgentRowsState::agentsChanged, [this] { agentsRead = true; });
    }
    ~OpenedSetupWindow() { window->close(); }

    // The window once it is on screen with the agent applications read; none when it never got there.
    QWidget* shown()
    {
        QWidget* w = nullptr;
        waitUntilSettled([&] {
            w = window->window();
            return agentsRead && w && w->windowHandle() && w->windowHandle()->isExposed();
        }, 30);
        return agentsRead && w && w->windowHandle() && w->windowHandle()->isExposed() ? w : nullptr;
    }

    TempDir temp;
    ScopedEnv config{"XDG_CONFIG_HOME", (temp / "config").string()};
    FakePermissions backend;
    FakeAgents agents;
    // Made once the settings and the backend are as above.
    std::optional<permissionsui::PermissionsWindow> window;
    bool agentsRead = false;
};

} // namespace qc::test
