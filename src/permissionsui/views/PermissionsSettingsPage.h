#pragma once

#include "permissions/RecordingPermission.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QVBoxLayout;

namespace qc {
class PermissionBackend;
class PermissionsState;
}

namespace qc::permissionsui {

// The "Permissions" page of the settings window: every permission with its state and the way to
// allow it, and the consent to send crash reports. Polls the states only while it is shown.
class PermissionsSettingsPage : public QWidget {
    Q_OBJECT
public:
    PermissionsSettingsPage(PermissionBackend& backend, std::function<void()> relaunch, QWidget* parent = nullptr);
    ~PermissionsSettingsPage() override;
    PermissionsState& state() { return *state_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    PermissionBackend& backend_;
    std::function<void()> relaunch_;
    std::unique_ptr<PermissionsState> state_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    std::map<RecordingPermission, QString> settingsHelp_;
};

// The crash-report consent as the page shows it: on only for "always".
bool crashReportsAlways();
void setCrashReportsAlways(bool always);

} // namespace qc::permissionsui
