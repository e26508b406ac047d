#pragma once

#include "permissions/RecordingPermission.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qc {

class PermissionBackend;

// The model behind a permissions screen: the status of a fixed list of kinds, read again
// twice a second while polling runs, so a change made in the desktop's settings shows within
// half a second. `statusesChanged` is emitted only when a status really changed. Main thread.
class PermissionsState : public QObject {
    Q_OBJECT
public:
    using Statuses = std::map<RecordingPermission, PermissionStatus>;

    // Reads every status and starts polling.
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

    // Refreshes, then polls every 0.5 s; while polling runs it only refreshes.
    void start();
    void stop();
    bool polling() const { return timer_.isActive(); }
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
};

} // namespace qc
