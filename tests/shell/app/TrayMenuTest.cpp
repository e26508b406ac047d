/*
 * Checks the tray menu as plain data, without a tray icon: trayMenuItems builds the entries from
 * the phase, a paused flag and the recent recordings. titles turns them into short texts, so that
 * a whole menu can be compared in one go.
 */
#include "shell/app/TrayMenuItems.h"

#include <gtest/gtest.h>

namespace qc::shell {
namespace {

// A separator becomes "-" and a disabled entry gets " (off)", so one comparison covers the order,
// the titles and what can be chosen.
std::vector<std::string> titles(const std::vector<TrayMenuItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.action == TrayAction::separator ? "-" : item.title + (item.enabled ? "" : " (off)"));
    return result;
}

TEST(TrayMenu, FollowsThePhase)
{
    using Phase = AppModel::Phase;
    using Titles = std::vector<std::string>;
    EXPECT_EQ(titles(trayMenuItems(Phase::idle(), false, {})),
              (Titles{"Start Recording", "Show Capture Bar", "Move Capture Bar Here", "-", "Settings\u2026", "Quit Quellcast"}));
    EXPECT_EQ(titles(trayMenuItems(Phase::recording(5), false, {})),
              (Titles{"Stop Recording", "Pause Recording", "Restart Recording\u2026", "Delete Recording\u2026", "-",
                      "Settings\u2026", "Quit Quellcast"}));
    // The paused flag turns the entry at index 1 from Pause into Resume.
    EXPECT_EQ(titles(trayMenuItems(Phase::recording(5), true, {})).at(1), "Resume Recording");
    const Titles offTakes{"Stop Recording (off)", "Pause Recording (off)", "Restart Recording\u2026 (off)",
                          "Delete Recording\u2026 (off)", "-", "Settings\u2026", "Quit Quellcast"};
    // Passed in while a take starts or finishes to show that recents are left out then; the take's
    // own entries stay in place but are disabled.
    const std::vector<RecentProject> recents{{"/r/Demo.quellcast", 1}};
    EXPECT_EQ(titles(trayMenuItems(Phase::starting(), false, recents)), offTakes);
    EXPECT_EQ(titles(trayMenuItems(Phase::finishing(), false, recents)), offTakes);
}

TEST(TrayMenu, ListsFiveRecentRecordingsWhileIdle)
{
    // Six are given, one more than the menu lists.
    std::vector<RecentProject> recents;
    for (const char* name : {"Demo.quellcast", "Old Take", "Clip.mov", "d.quellcast", "e.quellcast", "f.quellcast"})
        recents.push_back({std::filesystem::path("/r") / name, 1});
    const auto items = trayMenuItems(AppModel::Phase::idle(), false, recents);
    std::vector<std::string> shown;
    for (const auto& item : items)
        if (item.action == TrayAction::openRecent)
            shown.push_back(item.title);
    // The title drops .quellcast but keeps another extension such as .mov. The sixth recording is
    // left out.
    EXPECT_EQ(shown, (std::vector<std::string>{"Demo", "Old Take", "Clip.mov", "d", "e"}));
    // The first recent one follows the four entries at 0 to 3. It keeps its full path, since the
    // shortened title couldn't find the folder again.
    EXPECT_EQ(items.at(4).folder, "/r/Demo.quellcast");
}

} // namespace
} // namespace qc::shell
