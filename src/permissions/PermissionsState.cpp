/*
 * Keeps a status map current by reading every kind again on each notice, or on each 500 ms tick
 * when followChanges() gives back no notices object. The constructor starts this, and stop() ends
 * either way of following.
 */
#include "permissions/PermissionsState.h"

#include <algorithm>

namespace qc {

PermissionsState::PermissionsState(std::vector<RecordingPermission> permissions, PermissionBackend& backend,
                                   QObject* parent)
    : QObject(parent), backend_(backend)
{
    // Drops duplicates but keeps the order of first mention, so camera, screen, camera becomes
    // camera, screen.
    for (RecordingPermission kind : permissions)
        if (std::find(permissions_.begin(), permissions_.end(), kind) == permissions_.end())
            permissions_.push_back(kind);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &PermissionsState::refresh);
    start();
}

void PermissionsState::setAskedForScreen(bool asked)
{
    askedForScreen_ = asked;
    emit askedForScreenChanged();
}

void PermissionsState::start()
{
    refresh();
    // Without this check a second start() would call followChanges() again.
    if (polling())
        return;
    notices_ = backend_.followChanges([this] { refresh(); });
    if (!notices_)
        timer_.start();
}

void PermissionsState::stop()
{
    timer_.stop();
    notices_.reset();
}

void PermissionsState::refresh()
{
    Statuses now;
    for (RecordingPermission kind : permissions_)
        now[kind] = permission::status(kind, backend_);
    if (now == statuses_)
        return;
    statuses_ = std::move(now);
    emit statusesChanged();
}

} // namespace qc
