#pragma once

#include "permissions/PermissionBackend.h"
#include "permissions/RecordingPermission.h"
#include "permissionsui/model/PermissionTexts.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace qc::permissionsui {

// Everything the setup and before-you-record screen shows, worked out from the state it draws.
struct ScreenFacts {
    std::vector<RecordingPermission> permissions;
    std::map<RecordingPermission, PermissionStatus> statuses;
    bool setup = false;
    std::set<RecordingPermission> missingAtOpen;
    bool askedForScreen = false;
    std::optional<QString> action; // the caller's go-ahead text, before a take only
    // Camera or microphone: what the desktop answered, where it is more than allowed or refused
    // (none connected, no sound server).
    std::map<RecordingPermission, PermissionBackend::Access> deviceAccess;
    std::map<RecordingPermission, QString> settingsHelp; // what to do where no settings opened
};

struct RowView {
    RecordingPermission kind{};
    PermissionStatus status = PermissionStatus::notAsked;
    QString tag;            // "Required" / "Recommended"
    QString purpose;
    bool dashedBorder = false;
    std::optional<QString> restartHint;      // before Screen Recording is asked for
    std::optional<QString> accessibilityHint;
    std::optional<QString> reopenHint;       // with a "Quit & Reopen" button
    std::optional<QString> deviceHint;       // no device of the kind is connected, or no sound server
    std::optional<QString> settingsHelp;     // the settings couldn't be opened: what to do instead
    // "Allowed", "Allow…" or "Open Settings"; empty where no press could help (no device).
    QString control;
};

struct ScreenView {
    QString title;
    QString subtitle;
    std::vector<RowView> missingRows;   // the kinds missing when the window opened, or every kind
    bool agentBox = false;
    std::vector<RowView> allowedRows;   // the folded group of kinds allowed at open
    QString allowedHeader;              // "Allowed (3)"
    QString allowedNames;
    // Buttons.
    bool setup = false;
    QString closeTitle;                 // setup mode: "Done" or "Later"
    std::optional<QString> goAhead;     // before a take, only with Screen Recording
    QString goAheadHelp;
    std::optional<QString> screenNote;
    std::optional<QString> accessibilityNote;
};

PermissionStatus statusOf(const ScreenFacts& facts, RecordingPermission kind);
ScreenView screenView(const ScreenFacts& facts);
RowView rowView(RecordingPermission kind, PermissionStatus status, bool askedForScreen, Screen screen,
                PermissionBackend::Access access = PermissionBackend::Access::allowed,
                std::optional<QString> settingsHelp = std::nullopt);
// What the desktop answers for a camera or microphone, for a screen's facts.
std::map<RecordingPermission, PermissionBackend::Access> deviceAccess(const std::vector<RecordingPermission>& kinds,
                                                                     PermissionBackend& backend);
// The kinds in their order, with Screen Recording moved last while it is missing.
std::vector<RecordingPermission> cardOrder(const std::vector<RecordingPermission>& kinds, const ScreenFacts& facts);
// How tall the list may grow on a screen whose available height is given (none: no screen).
double listLimit(std::optional<double> availableHeight, double contentHeight);

} // namespace qc::permissionsui
