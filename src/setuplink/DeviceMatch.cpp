#include "setuplink/DeviceMatch.h"

#include <QString>

namespace qc::setuplink {
namespace {

QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

std::optional<InputDevice> deviceNamed(std::string_view value, const std::vector<InputDevice>& devices)
{
    for (const auto& device : devices)
        if (device.id == value)
            return device;
    const QString wanted = text(value);
    for (const auto& device : devices)
        if (text(device.name).compare(wanted, Qt::CaseInsensitive) == 0)
            return device;
    for (const auto& device : devices)
        if (text(device.name).contains(wanted, Qt::CaseInsensitive))
            return device;
    return std::nullopt;
}

std::optional<bool> flagWord(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    const QString word = text(value).toLower();
    return word == "1" || word == "true" || word == "yes" || word == "on";
}

} // namespace qc::setuplink
