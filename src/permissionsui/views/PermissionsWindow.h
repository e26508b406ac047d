#pragma once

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
    PermissionsWindow(PermissionBackend& backend, std::function<void()> relaunch, QObject* parent = nullptr);
    ~PermissionsWindow() override;

    // Before a take: `start` runs after the go-ahead closed the window.
    void show(std::vector<RecordingPermission> kinds, std::optional<QString> action, std::function<void()> start);
    // Setup mode: every kind; `closed` runs however the window goes away.
    void showSetup(std::function<void()> connectAgent, std::function<void()> closed);
    void close();
    bool visible() const;

    QWidget* window() const { return window_; }
    PermissionsView* view() const { return view_; }
    PermissionsState* state() const { return state_.get(); }

    // Lets the session open, ask about and close this window.
    void serve(AppModel& model);

private:
    void open(std::vector<RecordingPermission> kinds, bool setup, std::optional<QString> action,
              std::function<void()> start, std::function<void()> connectAgent);
    void cleanUp();

    PermissionBackend& backend_;
    std::function<void()> relaunch_;
    QPointer<QWidget> window_;
    PermissionsView* view_ = nullptr;
    std::unique_ptr<PermissionsState> state_;
    std::function<void()> onClose_;
};

} // namespace qc::permissionsui
