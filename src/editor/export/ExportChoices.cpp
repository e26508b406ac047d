/*
 * Keeps the export choices in the application's settings store and builds a default file name from
 * the recording's folder. The format is stored as its raw word and parsed back on reading, so a
 * format needs a word that survives both directions.
 */
#include "editor/export/ExportChoices.h"

#include "platform/settings/SettingsStore.h"

namespace qc::editor {

namespace {

constexpr StringSetting kFormat{"exportFormat", "h264"};
constexpr BoolSetting kCopy{"exportCopyToClipboard", false};

} // namespace

media::ExportFormat rememberedExportFormat()
{
    return media::exportFormatFromRaw(SettingsStore::application().get(kFormat)).value_or(media::ExportFormat::h264);
}

void rememberExportFormat(media::ExportFormat format)
{
    SettingsStore::application().set(kFormat, media::rawValue(format));
}

bool copiesExportToClipboard()
{
    return SettingsStore::application().get(kCopy);
}

void setCopiesExportToClipboard(bool on)
{
    SettingsStore::application().set(kCopy, on);
}

std::string proposedExportName(const RecordingProject& project, media::ExportFormat format)
{
    const auto folder = project.folder.filename();
    // Only the last extension is cut: "v1.2.quellcast" gives "v1.2", to which the format's
    // extension is added.
    const std::string name = folder.extension() == ".quellcast" ? folder.stem().string() : folder.string();
    return name + "." + std::string(media::fileExtension(format));
}

} // namespace qc::editor
