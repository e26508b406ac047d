/*
 * Decides which look panels a recording offers, names them and stores whether the panel card is
 * open. lookRailFacts reads the editor once, offeredPanels filters the fixed table by those facts,
 * and effectivePanel falls back when the chosen panel is not in the result. Names, symbols and raw
 * words come from the same table.
 */
#include "editorui/model/LookRail.h"

#include "editor/model/EditorModel.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <array>

namespace qc::editorui {

namespace {

constexpr BoolSetting kShowsLook{"showsLookPanels", false};

struct PanelRow {
    LookPanel panel;
    std::string_view raw;
    const char* title;
    const char* symbol;
};

// Rows must stay in the order of the LookPanel enum, because row uses the enum value as the index.
// The same order is the one offeredPanels returns.
constexpr std::array<PanelRow, 7> kPanels{{
    {LookPanel::text, "text", "Text", "highlighter"},
    {LookPanel::canvas, "canvas", "Canvas", "rectangle.inset.filled"},
    {LookPanel::cursor, "cursor", "Cursor", "cursorarrow"},
    {LookPanel::webcam, "webcam", "Webcam", "web.camera"},
    {LookPanel::audio, "audio", "Audio", "speaker.wave.2"},
    {LookPanel::subtitles, "subtitles", "Subtitles", "captions.bubble"},
    {LookPanel::transcript, "transcript", "Transcript", "text.quote"},
}};

const PanelRow& row(LookPanel panel)
{
    return kPanels[std::size_t(panel)];
}

} // namespace

LookRailFacts lookRailFacts(const editor::EditorModel& editor)
{
    LookRailFacts facts;
    facts.hasScreenText = editor.imageText().has_value();
    facts.hasCamera = editor.hasCamera();
    const auto& tracks = editor.track().audioTracks;
    // A recording without a track list counts as having no microphone.
    facts.hasMic = tracks && std::find(tracks->begin(), tracks->end(), "mic") != tracks->end();
    return facts;
}

std::vector<LookPanel> offeredPanels(const LookRailFacts& facts)
{
    std::vector<LookPanel> panels;
    for (const auto& item : kPanels) {
        // Canvas, Cursor and Audio are offered unconditionally. With a microphone but no screen
        // text or webcam, the result is Canvas, Cursor, Audio, Subtitles, Transcript.
        const bool offered = item.panel == LookPanel::text                                          ? facts.hasScreenText
                             : item.panel == LookPanel::webcam                                      ? facts.hasCamera
                             : item.panel == LookPanel::subtitles || item.panel == LookPanel::transcript ? facts.hasMic
                                                                                                         : true;
        if (offered)
            panels.push_back(item.panel);
    }
    return panels;
}

LookPanel effectivePanel(LookPanel chosen, const std::vector<LookPanel>& offered)
{
    // Cursor is a sound fallback because offeredPanels leaves it in for any recording. Choosing
    // Webcam without a camera therefore shows Cursor.
    return std::find(offered.begin(), offered.end(), chosen) != offered.end() ? chosen : LookPanel::cursor;
}

QString panelTitle(LookPanel panel)
{
    return QString::fromUtf8(row(panel).title);
}

QString panelSymbol(LookPanel panel)
{
    return QString::fromUtf8(row(panel).symbol);
}

std::string_view panelRaw(LookPanel panel)
{
    return row(panel).raw;
}

std::optional<LookPanel> panelFromRaw(std::string_view raw)
{
    for (const auto& item : kPanels)
        if (item.raw == raw)
            return item.panel;
    return std::nullopt;
}

bool showsLookPanels()
{
    return SettingsStore::application().get(kShowsLook);
}

void setShowsLookPanels(bool shows)
{
    SettingsStore::application().set(kShowsLook, shows);
}

// Compares with the same setting that the getter and setter use, so a listener can ignore changes
// to other keys.
bool isLookChoiceKey(std::string_view key)
{
    return key == kShowsLook.key;
}

} // namespace qc::editorui
