#pragma once

class QAction;
class QObject;

namespace qc::updates {

class AppUpdater;

// The "Check for Updates…" menu item: none when the updater does not run (builds without
// update settings show no item); disabled while a check may not start.
QAction* makeCheckForUpdatesAction(AppUpdater& updater, QObject* parent);

} // namespace qc::updates
