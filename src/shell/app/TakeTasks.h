#pragma once

#include <QPointer>

namespace qc {
class AppModel;
}

namespace qc::shell {

// The take controls the menus, the links and the stand-in bar start: each runs on the main
// thread as a task that returns at its first wait, and does nothing once the session is gone.
void startTake(QPointer<AppModel> model);
void stopTake(QPointer<AppModel> model);
void restartTake(QPointer<AppModel> model);
void deleteTake(QPointer<AppModel> model);

} // namespace qc::shell
