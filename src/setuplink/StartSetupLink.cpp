#include "setuplink/StartSetupLink.h"

#include "setuplink/SetupListener.h"

namespace qc::setuplink {

void startSetupLink(AppModel& model, AppModelSetupTarget::Hooks hooks, QObject* owner)
{
    auto* handler = new SetupHandler(std::make_shared<AppModelSetupTarget>(model, std::move(hooks)), owner);
    new SetupListener(*handler, QDBusConnection::sessionBus(), {}, handler);
}

} // namespace qc::setuplink
