#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <string>
#include <string_view>

namespace qc::settingsui {

// The pages of the settings window, in tab order.
enum class Tab { recordings, sounds, speech, agents, permissions };

inline constexpr std::array<Tab, 5> allTabs{Tab::recordings, Tab::sounds, Tab::speech, Tab::agents, Tab::permissions};

// The tag stored under "settingsTab": "recordings", "sounds", "speech", "claude", "permissions".
// Other parts of the application open the window on a page by writing its tag.
std::string_view tabTag(Tab tab);
// The page a stored tag names; a tag that names none (left by another version, say) shows the
// recordings, as an empty store does.
Tab tabFromTag(std::string_view tag);
QString tabLabel(Tab tab);
// The symbol drawn beside the label.
QString tabIcon(Tab tab);
// The size the window takes while the page is shown; a height of 0 follows the page's content.
// The sounds page's 560 holds its eight rows, footer and result line.
QSize pageSize(Tab tab);

} // namespace qc::settingsui
