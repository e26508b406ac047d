/*
 * Matches typed words to devices and switches, comparing names as Qt strings so that case is
 * ignored beyond ASCII.
 */
#include "setuplink/DeviceMatch.h"

#include "setuplink/Utf8Text.h"

#include <QString>

namespace qc::setuplink {

std::optional<InputDevice> deviceNamed(std::string_view value, const std::vector<InputDevice>& devices)
{
    for (const auto& device : devices)
        if (device.id == value)
            return device;
    const QString wanted = utf8Text(value);
    for (const auto& device : devices)
        if (utf8Text(device.name).compare(wanted, Qt::CaseInsensitive) == 0)
            return device;
    // Finishing the exact pass first matters: with "USB Cam Pro" listed before "USB Cam", typing
    // "usb cam" finds the second above, where this loop would take the first.
    for (const auto& device : devices)
        if (utf8Text(device.name).contains(wanted, Qt::CaseInsensitive))
            return device;
    return std::nullopt;
}

std::optional<bool> flagWord(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    const QString word = utf8Text(value).toLower();
    return word == "1" || word == "true" || word == "yes" || word == "on";
}

} // namespace qc::setuplink
