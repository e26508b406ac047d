#pragma once

#include "permissions/PermissionBackend.h"
#include "permissions/RecordingPermission.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qc {

// The model behind a permissions screen: the status of a fixed list of kinds, read again
// whenever the system tells of a change while following runs (or twice a second where it
// tells of none), so a change made in the desktop's settings shows by itself.
// `statusesChanged` is emitted only when a status really changed. Main thread.
class PermissionsState : public QObject {
    Q_OBJECT
public:
    using Statuses = std::map<RecordingPermission, PermissionStatus>;

    // Reads every status and starts following changes.
    PermissionsState(std::vector<RecordingPermission> permissions, PermissionBackend& backend,
                     QObject* parent = nullptr);

    const std::vector<RecordingPermission>& permissions() const { return permissions_; }
    const Statuses& statuses() const { return statuses_; }

    bool askedForScreen() const { return askedForScreen_; }
    void setAskedForScreen(bool asked);

    // Facts the window that shows this state keeps on it.
    bool setup = false;
    std::function<void()> willAsk = [] {};
    std::set<RecordingPermission> missingAtOpen;

    // Refreshes, then follows the backend's notices of changes, or polls every 0.5 s where it
    // has none; while following runs it only refreshes.
    void start();
    void stop();
    // Whether changes are being followed, by notices or by polling.
    bool polling() const { return notices_ || timer_.isActive(); }
    // Reads every status; assigns and notifies only on a change.
    void refresh();

signals:
    void statusesChanged();
    void askedForScreenChanged();

private:
    std::vector<RecordingPermission> permissions_;
    PermissionBackend& backend_;
    Statuses statuses_;
    bool askedForScreen_ = false;
    QTimer timer_;
    std::unique_ptr<PermissionBackend::Notices> notices_;
};

} // namespace qc
