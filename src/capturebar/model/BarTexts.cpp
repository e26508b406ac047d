/*
 * Builds the bar's shortcut and clock strings, and is where the key combinations are defined, so
 * that help texts can be made from the same sequences.
 */
#include "capturebar/model/BarTexts.h"

#include <cmath>

namespace qc::bar {

QString shortcutText(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::PortableText);
}

QString withShortcut(const QString& help, const QKeySequence& keys)
{
    return help + " (" + shortcutText(keys) + ")";
}

QKeySequence recordKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Return);
}

QKeySequence focusBarKeys()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0);
}

QKeySequence pauseKeys()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1);
}

QKeySequence stopKeys()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2);
}

QString clockText(double seconds)
{
    // Must come before the rounding, since `llround` has no defined result for NaN or infinity.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Rounding before the split carries into the minutes: 59.6 shows as "1:00", not "0:60".
    const long long whole = std::llround(seconds);
    return QString("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

QString toggleToolTip(const QString& help, bool on)
{
    return help + ": " + (on ? "on" : "off");
}

} // namespace qc::bar
