/*
 * Builds the tray menu as plain data from its arguments alone, without touching any widget, so the
 * same phase, pause state and recents give the same list.
 */
#include "shell/app/TrayMenuItems.h"

namespace qc::shell {

std::vector<TrayMenuItem> trayMenuItems(const AppModel::Phase& phase, bool paused,
                                        const std::vector<RecentProject>& recents)
{
    std::vector<TrayMenuItem> items;
    // A default item is a separator, because that is the action's default value.
    const TrayMenuItem separator{};
    if (phase.is(AppModel::Phase::Kind::idle)) {
        items.push_back({"Start Recording", TrayAction::startRecording});
        items.push_back({"Show Capture Bar", TrayAction::showCaptureBar});
        items.push_back({"Move Capture Bar Here", TrayAction::moveCaptureBarHere});
        if (!recents.empty()) {
            items.push_back(separator);
            // Takes the first five in the order given. With seven recents the idle menu has 3 + 1
            // + 5 + 1 + 2 = 12 entries; with none it has 6, as the extra separator is left out
            // too.
            for (std::size_t i = 0; i < recents.size() && i < 5; ++i)
                items.push_back({recordingTitle(recents[i].folder), TrayAction::openRecent, true, {}, recents[i].folder});
        }
    } else {
        // Phases that are neither idle nor recording still list the take controls, but greyed out.
        const bool live = phase.is(AppModel::Phase::Kind::recording);
        items.push_back({"Stop Recording", TrayAction::stopRecording, live, "Shift+Ctrl+2"});
        items.push_back({paused ? "Resume Recording" : "Pause Recording", TrayAction::togglePause, live, "Shift+Ctrl+1"});
        items.push_back({"Restart Recording\u2026", TrayAction::restartRecording, live});
        items.push_back({"Delete Recording\u2026", TrayAction::deleteRecording, live});
    }
    items.push_back(separator);
    items.push_back({"Settings\u2026", TrayAction::openSettings});
    items.push_back({"Quit Quellcast", TrayAction::quit});
    return items;
}

} // namespace qc::shell
