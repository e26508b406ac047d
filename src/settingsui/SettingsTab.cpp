/*
 * Turns a settings page into its stored tag, label, symbol and size, and a stored tag back into
 * its page.
 */
#include "settingsui/SettingsTab.h"

namespace qc::settingsui {

std::string_view tabTag(Tab tab)
{
    switch (tab) {
    case Tab::recordings: return "recordings";
    case Tab::sounds: return "sounds";
    case Tab::speech: return "speech";
    // This tag is not the enumerator's name. Tags are stored, so a changed one would send an
    // earlier choice of this page to the recordings.
    case Tab::agents: return "claude";
    case Tab::permissions: return "permissions";
    }
    return "recordings";
}

Tab tabFromTag(std::string_view tag)
{
    // Searching through tabTag() keeps the two directions in step: a page added to allTabs and
    // tabTag() is found here without a second table.
    for (Tab tab : allTabs)
        if (tabTag(tab) == tag)
            return tab;
    return Tab::recordings;
}

QString tabLabel(Tab tab)
{
    switch (tab) {
    case Tab::recordings: return QStringLiteral("Recordings");
    case Tab::sounds: return QStringLiteral("Sounds");
    case Tab::speech: return QStringLiteral("Speech");
    case Tab::agents: return QStringLiteral("AI Agents");
    case Tab::permissions: return QStringLiteral("Permissions");
    }
    return {};
}

QString tabIcon(Tab tab)
{
    switch (tab) {
    case Tab::recordings: return QStringLiteral("film.stack");
    case Tab::sounds: return QStringLiteral("speaker.wave.2");
    case Tab::speech: return QStringLiteral("waveform");
    case Tab::agents: return QStringLiteral("sparkles");
    case Tab::permissions: return QStringLiteral("lock.shield");
    }
    return {};
}

QSize pageSize(Tab tab)
{
    // fitPage() adds the tab bar's height, so the sounds page makes the window 620 wide and 560
    // plus the bar high.
    switch (tab) {
    case Tab::recordings: return {640, 460};
    case Tab::sounds: return {620, 560};
    case Tab::speech:
    case Tab::agents:
    case Tab::permissions: return {580, 600};
    }
    return {580, 600};
}

} // namespace qc::settingsui
