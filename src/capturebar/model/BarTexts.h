#pragma once

#include <QKeySequence>
#include <QString>

namespace qc::bar {

// A shortcut as a Linux desktop writes it: "Ctrl+Return", "Ctrl+Shift+2".
QString shortcutText(const QKeySequence& keys);
// "Start recording (Ctrl+Return)" and the like: a help text with its shortcut.
QString withShortcut(const QString& help, const QKeySequence& keys);

// The keys of the bar and of a running take.
QKeySequence recordKeys();
// Brings the bar forward with the keyboard in it, from any application.
QKeySequence focusBarKeys();
QKeySequence pauseKeys();
QKeySequence stopKeys();

// Recorded seconds as the clock shows them: minutes without padding, two-digit seconds,
// rounded to the nearest second, minutes counting past 59 ("1:05", "62:05"). Negative and
// non-finite values show as "0:00".
QString clockText(double seconds);

// The tooltip of a round toggle: its help, ": " and "on" or "off".
QString toggleToolTip(const QString& help, bool on);

} // namespace qc::bar
