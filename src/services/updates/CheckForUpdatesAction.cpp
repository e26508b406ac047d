/*
 * Ties a menu action to the updater by signals in both directions. The updater must be started
 * before this is called, because a later start does not make the item appear.
 */
#include "services/updates/CheckForUpdatesAction.h"

#include "services/updates/AppUpdater.h"

#include <QAction>

namespace qc::updates {

QAction* makeCheckForUpdatesAction(AppUpdater& updater, QObject* parent)
{
    if (!updater.running())
        return nullptr;
    auto* action = new QAction(QStringLiteral("Check for Updates…"), parent);
    // The signal reports changes only, so the present state is read once here.
    action->setEnabled(updater.canCheckForUpdates());
    QObject::connect(&updater, &AppUpdater::canCheckChanged, action, &QAction::setEnabled);
    QObject::connect(action, &QAction::triggered, &updater, &AppUpdater::checkForUpdates);
    return action;
}

} // namespace qc::updates
