/*
 * Works out the texts, rows and buttons of the permission windows from a snapshot of facts.
 * screenView splits the kinds by whether they were missing when the window opened, orders each
 * group with cardOrder and turns each kind into a row with rowView. The settings page calls
 * rowView itself, with Screen::settings. deviceAccess fills part of the facts beforehand, as
 * screenView has no backend to ask. Nothing is kept between calls: after a change the caller
 * gathers new facts and builds the view again.
 */
#include "permissionsui/model/PermissionsScreen.h"

#include "permissions/DeviceSentences.h"

#include <algorithm>

namespace qc::permissionsui {

PermissionStatus statusOf(const ScreenFacts& facts, RecordingPermission kind)
{
    const auto found = facts.statuses.find(kind);
    return found == facts.statuses.end() ? PermissionStatus::notAsked : found->second;
}

namespace {

bool granted(const ScreenFacts& facts, RecordingPermission kind)
{
    return statusOf(facts, kind) == PermissionStatus::granted;
}

// Goes by the entries in statuses, not by the permissions list: a kind that should hold back the
// "All set" texts needs an entry there, and an empty map counts as everything granted.
bool everythingGranted(const ScreenFacts& facts)
{
    return std::all_of(facts.statuses.begin(), facts.statuses.end(),
                       [](const auto& entry) { return entry.second == PermissionStatus::granted; });
}

bool listed(const ScreenFacts& facts, RecordingPermission kind)
{
    return std::find(facts.permissions.begin(), facts.permissions.end(), kind) != facts.permissions.end();
}

// The order of the checks decides the text. With Accessibility granted and the microphone denied
// it is "Record Anyway"; with Accessibility listed but missing, "Record Without Tracking"; with
// Accessibility not listed and the microphone missing, "Record Anyway" again.
QString goAheadText(const ScreenFacts& facts)
{
    if (everythingGranted(facts))
        return "Start Recording";
    if (granted(facts, RecordingPermission::accessibility))
        return "Record Anyway";
    if (listed(facts, RecordingPermission::accessibility))
        return "Record Without Tracking";
    return "Record Anyway";
}

} // namespace

RowView rowView(RecordingPermission kind, PermissionStatus status, bool askedForScreen, Screen screen,
                PermissionBackend::Access access, std::optional<QString> settingsHelp)
{
    const bool isScreen = kind == RecordingPermission::screen;
    RowView row;
    row.kind = kind;
    row.status = status;
    row.tag = isScreen ? "Required" : (screen == Screen::settings ? "Optional" : "Recommended");
    row.purpose = purpose(kind, screen);
    row.dashedBorder = isScreen && status != PermissionStatus::granted;
    if (isScreen && status == PermissionStatus::notAsked && !askedForScreen)
        row.restartHint = "Allow this one last: Quellcast has to restart for it to work.";
    if (kind == RecordingPermission::accessibility && status == PermissionStatus::denied)
        row.accessibilityHint = "Already on in Settings? Turn assistive technologies off and on again in the "
                                "desktop's Accessibility settings, then allow it here again.";
    // For a missing Screen Recording exactly one of the restart and reopen hints is set: not asked
    // with askedForScreen false gives the first, a denial or askedForScreen true gives this one. A
    // status that still reads as not asked after the request therefore moves on to reopening.
    if (isScreen && status != PermissionStatus::granted && (status == PermissionStatus::denied || askedForScreen))
        row.reopenHint = "Allowed it already? It takes effect once Quellcast is quit and reopened.";
    switch (status) {
    case PermissionStatus::granted: row.control = "Allowed"; break;
    case PermissionStatus::notAsked: row.control = QString::fromUtf8("Allow\u2026"); break;
    case PermissionStatus::denied: row.control = "Open Settings"; break;
    }
    const auto trouble = status == PermissionStatus::granted ? std::nullopt : permission::deviceTrouble(kind, access);
    // Has to come after the switch, because it takes back the control chosen there; the views draw
    // no button for an empty control. The settings help is left out as well.
    if (trouble && trouble->outOfReach) {
        // Neither asking nor the settings can help before a device is plugged in or the sound
        // server runs.
        row.deviceHint = QString::fromStdString(trouble->what + ". " + trouble->remedy + " and this shows it by itself.");
        row.control.clear();
    } else if (status != PermissionStatus::granted) {
        row.settingsHelp = std::move(settingsHelp);
    }
    return row;
}

std::map<RecordingPermission, PermissionBackend::Access> deviceAccess(const std::vector<RecordingPermission>& kinds,
                                                                     PermissionBackend& backend)
{
    std::map<RecordingPermission, PermissionBackend::Access> answers;
    for (RecordingPermission kind : kinds)
        if (kind == RecordingPermission::camera || kind == RecordingPermission::microphone)
            answers[kind] = backend.access(kind);
    return answers;
}

// With Screen Recording missing, the order screen, camera, microphone becomes camera, microphone,
// screen; once it is granted the list comes back unchanged. It goes last because it needs a
// restart, which would interrupt allowing the others.
std::vector<RecordingPermission> cardOrder(const std::vector<RecordingPermission>& kinds, const ScreenFacts& facts)
{
    std::vector<RecordingPermission> ordered;
    bool screenLast = false;
    for (auto kind : kinds) {
        if (kind == RecordingPermission::screen && !granted(facts, kind))
            screenLast = true;
        else
            ordered.push_back(kind);
    }
    if (screenLast)
        ordered.push_back(RecordingPermission::screen);
    return ordered;
}

ScreenView screenView(const ScreenFacts& facts)
{
    ScreenView view;
    const bool screenGranted = granted(facts, RecordingPermission::screen);
    const bool all = everythingGranted(facts);
    const Screen screen = facts.setup ? Screen::setup : Screen::beforeTake;
    view.setup = facts.setup;

    if (!facts.setup)
        view.title = "Before you record";
    else
        view.title = screenGranted ? "Set up Quellcast" : "Allow Screen Recording";

    const QString ask = "Quellcast asks you once for each of these. Allow them now so nothing pops up while "
                        "you're recording.";
    if (facts.setup)
        view.subtitle = all ? "All set. Quellcast has everything it can use."
                            : ask + " Only Screen Recording is needed to record.";
    else
        view.subtitle = all ? "All set. Quellcast has everything this recording uses." : ask;

    std::vector<RecordingPermission> missing;
    std::vector<RecordingPermission> allowed;
    // Grouped by what was missing at open, not by the status now, so a card allowed while the
    // window is up stays in its group and merely changes to its allowed look.
    for (auto kind : facts.permissions)
        (facts.missingAtOpen.count(kind) ? missing : allowed).push_back(kind);

    auto rows = [&](const std::vector<RecordingPermission>& kinds) {
        std::vector<RowView> out;
        for (auto kind : cardOrder(kinds, facts)) {
            const auto help = facts.settingsHelp.find(kind);
            const auto access = facts.deviceAccess.find(kind);
            out.push_back(rowView(kind, statusOf(facts, kind), facts.askedForScreen, screen,
                                  access == facts.deviceAccess.end() ? PermissionBackend::Access::allowed : access->second,
                                  help == facts.settingsHelp.end() ? std::nullopt : std::optional<QString>(help->second)));
        }
        return out;
    };
    if (!missing.empty())
        view.missingRows = rows(missing);
    view.agentBox = facts.setup;
    // Before a take with nothing missing at open, the full list goes into missingRows and there is
    // no folded group. In setup the same case leaves missingRows empty and folds everything.
    if (missing.empty() && !facts.setup) {
        view.missingRows = rows(facts.permissions);
    } else if (!allowed.empty()) {
        view.allowedRows = rows(allowed);
        view.allowedHeader = QString("Allowed (%1)").arg(allowed.size());
        QStringList names;
        for (auto kind : allowed)
            names << title(kind);
        view.allowedNames = names.join(", ");
    }

    if (facts.setup) {
        view.closeTitle = screenGranted ? "Done" : "Later";
    } else {
        view.closeTitle = "Cancel";
        // Without Screen Recording goAhead stays empty and a note takes its place. The caller's
        // own action text wins over the worked-out one.
        if (screenGranted) {
            view.goAhead = facts.action ? *facts.action : goAheadText(facts);
            if (!granted(facts, RecordingPermission::accessibility))
                view.goAheadHelp = "Records the screen without clicks, typing or the text caret: no typing "
                                   "speed-up, no zooms that follow typing.";
            if (listed(facts, RecordingPermission::accessibility)
                && !granted(facts, RecordingPermission::accessibility))
                view.accessibilityNote = "Allow Accessibility to get the most out of your recording: clicks, "
                                         "typing speed-up and zooms that follow what you type.";
        } else {
            view.screenNote = "Screen Recording is needed to record.";
        }
    }
    return view;
}

// Takes the smallest of the content, 480 and the screen's limit. A content of 700 gets 480 on an
// available height of 1000, 280 on 700, and 240 on 500, where the floor replaces 80. With no
// screen it gets 380. A content of 150 stays at 150 in each of these cases.
double listLimit(std::optional<double> availableHeight, double contentHeight)
{
    const double screenLimit = availableHeight ? std::max(*availableHeight - 420, 240.0) : 380.0;
    return std::min({contentHeight, 480.0, screenLimit});
}

} // namespace qc::permissionsui
