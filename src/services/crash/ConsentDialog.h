#pragma once

#include "services/crash/CrashReporter.h"

namespace qc::crash {

// Asks whether to send the pending crash reports: "Send", "Don’t Send" or "Always Send".
// None when no dialog can be shown (no windows in this process): the reports stay pending.
// Main thread; the dialog is modal.
std::optional<Consent> askForConsent();

} // namespace qc::crash
