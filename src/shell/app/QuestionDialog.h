#pragma once

#include "permissions/PermissionGate.h"
#include "session/take/TakeEngines.h"

#include <QCoroTask>

namespace qc::shell {

// Shows the session's question as a warning dialog with its buttons and answers the index of
// the button chosen, or -1 when the dialog was closed without one. The dialog blocks the other
// windows while it is up; the caller waits without blocking the event loop.
QCoro::Task<int> askInDialog(Question question);

// Shows the permission gate's alert and waits for it; true when the user chose to open the
// settings.
bool showPermissionAlert(const PermissionAlerts::Alert& alert);

} // namespace qc::shell
