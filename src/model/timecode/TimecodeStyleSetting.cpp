/*
 * Ties the playhead readout style to the settings store: two converters translate between stored
 * text and `Timecode::Style`, and the setting object carries them with its key and default to
 * `SettingsStore::get`, which both lookups end in.
 */
#include "model/timecode/TimecodeStyleSetting.h"

#include "platform/settings/SettingsStore.h"

namespace qc {
namespace {

std::optional<Timecode::Style> styleFromRaw(const std::string& raw)
{
    return Timecode::style(raw);
}

std::string rawFromStyle(Timecode::Style style)
{
    return std::string(Timecode::rawValue(style));
}

} // namespace

const EnumSetting<Timecode::Style> timecodeStyleSetting{"timecodeStyle", Timecode::Style::timecode, styleFromRaw,
                                                        rawFromStyle};

Timecode::Style chosenTimecodeStyle(const SettingsStore& store)
{
    return store.get(timecodeStyleSetting);
}

Timecode::Style chosenTimecodeStyle()
{
    return chosenTimecodeStyle(SettingsStore::application());
}

} // namespace qc
