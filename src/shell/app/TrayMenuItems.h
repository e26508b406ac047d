#pragma once

#include "session/model/AppModel.h"
#include "shell/app/Recents.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qc::shell {

// What choosing a tray menu item does.
enum class TrayAction {
    startRecording, showCaptureBar, moveCaptureBarHere, stopRecording, togglePause, restartRecording,
    deleteRecording, openRecent, openSettings, quit, separator,
};

struct TrayMenuItem {
    std::string title;
    TrayAction action = TrayAction::separator;
    bool enabled = true;
    std::string shortcut;          // shown beside the title; the take's global shortcuts do the work
    std::filesystem::path folder; // for openRecent
    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

// The tray item's menu for the phase: while idle the ways to start, the capture bar's
// placement and up to five recent recordings; in every other phase the four take controls,
// enabled only while recording; always "Settings…" and "Quit Quellcast" last.
std::vector<TrayMenuItem> trayMenuItems(const AppModel::Phase& phase, bool paused,
                                        const std::vector<RecentProject>& recents);

} // namespace qc::shell
