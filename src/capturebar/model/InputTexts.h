#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace qc::bar {

struct Device {
    std::string id;
    std::string name;
};

// The chosen device's name, or `fallback` ("Camera", "System Default") when none is chosen or
// the chosen one is not listed.
QString deviceName(const std::optional<std::string>& chosen, const std::vector<Device>& devices,
                   const QString& fallback);

QString cameraHelp(const QString& cameraName, bool camerasListed);
QString microphoneHelp(const QString& microphoneName);

// The warning badge of an input toggle; nothing while the input is off or delivering.
std::optional<QString> cameraWarning(bool on, bool pictureBlack);
std::optional<QString> microphoneWarning(bool on, bool silent, const QString& microphoneName);

// What is wrong with the inputs of a running take, the microphone first. `microphone` is the
// microphone's name while it records.
QStringList recordingProblems(const std::optional<QString>& microphone, bool silent, bool camera, bool black);
QString problemsToolTip(const QStringList& problems);
QString problemsAccessibleName(const QStringList& problems);

// A device picker is open exactly while the session names its input.
template <class Pick>
bool picking(const std::optional<Pick>& current, Pick kind)
{
    return current == kind;
}

// What the session's pick becomes when a picker of `kind` is shown (`shown` true) or dismissed:
// the bar only ever closes its own picker.
template <class Pick>
std::optional<Pick> afterPickingSet(const std::optional<Pick>& current, Pick kind, bool shown)
{
    if (shown || current != kind)
        return current;
    return std::nullopt;
}

// The height in points of one level bar for a level from 0 to 1.
double levelBarHeight(double level);

} // namespace qc::bar
