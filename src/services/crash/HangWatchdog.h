#pragma once

#include <QObject>

namespace qc::crash {

// Reports the main thread as hanging when its event loop has not run for two seconds, once per
// hang. Started once on the main thread; lives for the rest of the process.
void startHangWatchdog(QObject* mainThreadOwner);

} // namespace qc::crash
