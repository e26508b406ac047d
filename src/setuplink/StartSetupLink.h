#pragma once

#include "setuplink/AppModelSetupTarget.h"

#include <QObject>

namespace qc::setuplink {

// Starts answering the agent server's setup requests for `model`, for as long as `owner`
// lives (the handler and the bus listener become its children). Called once by the
// application's start-up after the session model exists. Main thread.
void startSetupLink(AppModel& model, SetupLinkWindows& windows, QObject* owner);

} // namespace qc::setuplink
