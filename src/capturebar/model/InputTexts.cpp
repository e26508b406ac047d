/*
 * Turns device choices and monitor readings into the texts of the bar's inputs, plus the height of
 * a level bar. The functions hold no state and decide only from their arguments, so callers ask
 * again after each reading.
 */
#include "capturebar/model/InputTexts.h"

#include <algorithm>
#include <cmath>

namespace qc::bar {

QString deviceName(const std::optional<std::string>& chosen, const std::vector<Device>& devices,
                   const QString& fallback)
{
    // A chosen id that is no longer in the list, such as an unplugged device, ends at the fallback
    // just as no choice does.
    if (chosen)
        for (const auto& device : devices)
            if (device.id == *chosen)
                return QString::fromStdString(device.name);
    return fallback;
}

QString cameraHelp(const QString& cameraName, bool camerasListed)
{
    if (!camerasListed)
        return "No camera found";
    return "Camera: " + cameraName + " (right-click to choose)";
}

QString microphoneHelp(const QString& microphoneName)
{
    return "Microphone: " + microphoneName + " (right-click to choose)";
}

std::optional<QString> cameraWarning(bool on, bool pictureBlack)
{
    if (!on || !pictureBlack)
        return std::nullopt;
    return QString("The camera's picture is black. Is the lens covered or its shutter closed?");
}

std::optional<QString> microphoneWarning(bool on, bool silent, const QString& microphoneName)
{
    if (!on || !silent)
        return std::nullopt;
    return "No sound yet from " + microphoneName +
           ". Is it muted, or the wrong input? Right-click the mic, or press the Menu key on it, to pick another.";
}

QStringList recordingProblems(const std::optional<QString>& microphone, bool silent, bool camera, bool black)
{
    QStringList problems;
    // An absent name stands for a take without a microphone, so `silent` is then ignored.
    if (microphone && silent)
        problems << "No sound from " + *microphone + ": is it muted, or the wrong input?";
    if (camera && black)
        problems << "The camera's picture is black: is the lens covered or its shutter closed?";
    return problems;
}

QString problemsToolTip(const QStringList& problems)
{
    return problems.join('\n');
}

QString problemsAccessibleName(const QStringList& problems)
{
    return "Warning: " + problems.join(' ');
}

double levelBarHeight(double level)
{
    // `std::clamp` would let NaN through. Infinity is caught here too and draws the lowest bar,
    // not the highest.
    if (!std::isfinite(level))
        level = 0;
    // Heights run from 2 to 16, so silence still shows a stub; a level of 0.5 gives 9.
    return std::clamp(level, 0.0, 1.0) * 14 + 2;
}

} // namespace qc::bar
