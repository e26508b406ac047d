/*
 * Keeps one subtitle look in the settings store and reads it back. Saving passes the style through
 * newProjectStyle before it becomes JSON; loading treats a missing, non-object or undecodable
 * value alike, as no saved style. The overloads without a store work on
 * SettingsStore::application().
 */
#include "model/look/SavedCaptionStyle.h"

#include "platform/settings/SettingsStore.h"

namespace qc {

namespace {

constexpr std::string_view kKey = "captionStyle";

} // namespace

CaptionSettings newProjectStyle(const CaptionSettings& settings)
{
    return CaptionSettings().withStyle(settings);
}

std::optional<CaptionSettings> savedCaptionStyle(const SettingsStore& store)
{
    const auto value = store.value(kKey);
    if (!value || !value->is_object())
        return std::nullopt;
    // A single bad value under a strictly read key, such as "position", discards the whole saved
    // look.
    auto decoded = CaptionSettings::fromJson(*value);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

std::optional<CaptionSettings> savedCaptionStyle()
{
    return savedCaptionStyle(SettingsStore::application());
}

void saveCaptionStyle(SettingsStore& store, const std::optional<CaptionSettings>& style)
{
    if (!style) {
        store.remove(kKey);
        return;
    }
    store.setValue(kKey, newProjectStyle(*style).toJson());
}

void saveCaptionStyle(const std::optional<CaptionSettings>& style)
{
    saveCaptionStyle(SettingsStore::application(), style);
}

} // namespace qc
