#pragma once

#include "permissions/RecordingPermission.h"

#include <QString>

namespace qc::permissionsui {

// Where a permission is explained: the setup screen, the screen before a take, the settings page.
enum class Screen { setup, beforeTake, settings };

// Why the application wants the permission, in the words of that screen.
QString purpose(RecordingPermission kind, Screen screen);
// The symbol of the permission's card.
QString symbol(RecordingPermission kind);
QString title(RecordingPermission kind);

// The kinds a full list shows on this desktop: every kind but dictation, which speech
// recognised on this computer never needs.
std::vector<RecordingPermission> everyKind();

} // namespace qc::permissionsui
