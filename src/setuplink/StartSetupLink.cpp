/*
 * Parents the handler to the owner and the listener to the handler it refers to, so deleting the
 * owner deletes both.
 */
#include "setuplink/StartSetupLink.h"

#include "setuplink/SetupListener.h"

namespace qc::setuplink {

void startSetupLink(AppModel& model, SetupLinkWindows& windows, QObject* owner)
{
    auto* handler = new SetupHandler(std::make_shared<AppModelSetupTarget>(model, windows), owner);
    new SetupListener(*handler, QDBusConnection::sessionBus(), {}, handler);
}

} // namespace qc::setuplink
