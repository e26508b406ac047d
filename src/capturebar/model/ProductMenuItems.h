#pragma once

#include <QString>

#include <array>
#include <filesystem>

namespace qc::bar {

// The name a recent recording has in the menu: a "quellcast" package without its extension,
// any other folder by its full name.
QString recentTitle(const std::filesystem::path& folder);

inline constexpr std::array<int, 3> countdownChoices{0, 3, 5};
QString countdownTitle(int seconds);
// Whether the choice carries the check mark for the stored value (none does for an odd value).
bool countdownChecked(int choice, int stored);

QString productMenuAccessibleName(bool beta);
QString productMenuHelp(bool beta);

} // namespace qc::bar
