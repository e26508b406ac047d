#pragma once

#include "agentsetup/ClaudeIntegration.h"
#include "permissions/RecordingPermission.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace qc {
class AppModel;
class PermissionBackend;
class AgentRowsState;
class PermissionsState;
}

namespace qc::permissionsui {

class PermissionsView;

// The one window that asks for permissions: before a take or the window picker, for the kinds
// they need, and in setup mode for every kind. Opening it again replaces the open one. Main
// thread.
class PermissionsWindow : public QObject {
    Q_OBJECT
public:
    // `agents` reads and changes the agent applications' settings for the setup window's rows.
    PermissionsWindow(PermissionBackend& backend, std::function<void()> relaunch, agent::AgentConfiguration agents,
                      QObject* parent = nullptr);
    ~PermissionsWindow() override;

    // Before a take: `start` runs after the go-ahead closed the window.
    void show(std::vector<RecordingPermission> kinds, std::optional<QString> action, std::function<void()> start);
    // Setup mode: every kind and the agent applications, `outdated` those known to need an
    // update. `closed` runs however the window goes away, with whether some agent application
    // still needed its update then.
    void showSetup(std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                   std::function<void(bool)> closed);
    void close();
    bool visible() const;

    QWidget* window() const { return window_; }
    PermissionsView* view() const { return view_; }
    PermissionsState* state() const { return state_.get(); }
    // The agent applications' rows, in setup mode only.
    AgentRowsState* agentRows() const { return agentRows_.get(); }

private:
    void open(std::vector<RecordingPermission> kinds, bool setup, std::optional<QString> action,
              std::function<void()> start, std::function<void()> connectAgent);
    void cleanUp();

    PermissionBackend& backend_;
    std::function<void()> relaunch_;
    agent::AgentConfiguration agents_;
    QPointer<QWidget> window_;
    PermissionsView* view_ = nullptr;
    std::unique_ptr<PermissionsState> state_;
    std::unique_ptr<AgentRowsState> agentRows_;
    std::function<void()> onClose_;
};

} // namespace qc::permissionsui
