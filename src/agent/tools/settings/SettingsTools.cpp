/*
 * Answers a settings tool call by name. dispatchSettingsTool looks the name up in a table, and run
 * works in a fixed order: find the recording, load its edits, let the tool's function change them
 * in memory, save, log and reply. The row's Reply value decides where run leaves that path and
 * what the answer is made from.
 */
#include "agent/tools/settings/SettingsTools.h"

#include "agent/core/ServerLog.h"
#include "agent/core/ToolContent.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/tools/CoreToolDefinitions.h"
#include "agent/tools/VideoExport.h"
#include "agent/tools/settings/CameraTools.h"
#include "agent/tools/settings/CanvasAndSoundTools.h"
#include "agent/tools/settings/CaptionTools.h"
#include "agent/tools/settings/TranscriptTools.h"
#include "agent/tools/settings/SettingsDefinitions.h"
#include "agent/tools/settings/SettingsSummary.h"
#include "agent/tools/EditedVideo.h"
#include "model/edits/EditStore.h"

#include <array>

namespace qc::agent {
namespace {

using namespace settings;

enum class Reply {
    // The settings summary of the saved document, then the tool's note.
    summary,
    // The tool's own answer, made after the save.
    own,
    // Nothing is changed or saved: the summary of the loaded document.
    reading,
    // The whole-video export's answer; nothing is saved.
    exporting,
};

// change may be null only for reading and exporting, which return before it is called. own needs
// an answer function, as run calls it unchecked.
struct SettingsTool {
    std::string_view name;
    SettingsChange (*change)(SettingsCall&);
    Reply reply;
    std::string (*answer)(SettingsCall&) = nullptr;
};

// The count must match the rows: with a larger one, the spare slots would have an empty name and
// null functions.
constexpr std::array<SettingsTool, 10> settingsTools{{
    {"set_camera", setCamera, Reply::summary},
    {"set_captions", setCaptions, Reply::summary},
    {"set_language", setLanguage, Reply::own, setLanguageAnswer},
    {"style_words", styleWords, Reply::own, styleWordsAnswer},
    {"fix_transcript", fixTranscript, Reply::own, fixTranscriptAnswer},
    {"set_camera_layout", setCameraLayout, Reply::summary},
    {"get_settings", nullptr, Reply::reading},
    {"set_sound", setSound, Reply::summary},
    {"set_canvas", setCanvas, Reply::summary},
    {"export", nullptr, Reply::exporting},
}};

ToolOutcome run(const SettingsTool& tool, const ToolCall& request)
{
    auto project = resolveRecording(request.arguments);
    if (!project)
        return fail(project.error());
    auto loaded = savedEdits(*project);
    if (!loaded)
        return fail(loaded.error());

    if (tool.reply == Reply::reading)
        return Json::array({textItem(jsonText(settingsSummary(*loaded)))});
    if (tool.reply == Reply::exporting) {
        auto exported = exportVideo(*project, request);
        if (!exported)
            return fail(exported.error());
        return Json::array({textItem(*exported)});
    }

    // *loaded is moved from here, so later steps must read call.document. The note starts empty.
    SettingsCall call{*project, request.arguments, std::move(*loaded), request.stop, {}};
    // A failed change returns before the save, so a half-made edit of call.document is dropped
    // with the call.
    if (auto changed = tool.change(call); !changed)
        return fail(changed.error());
    if (auto saved = EditStore::save(call.document, *project, request.stop); !saved)
        return fail(McpError{saved.error().message});
    serverLog(std::string(tool.name) + " on " + project->folder.filename().string());
    // The answer gets the same call the change worked on, so a note left there can serve as the
    // reply.
    if (tool.reply == Reply::own)
        return Json::array({textItem(tool.answer(call))});
    std::string text = std::string(savedNowSentence) + jsonText(settingsSummary(call.document));
    if (!call.note.empty())
        text += "\n" + call.note;
    return Json::array({textItem(text)});
}

std::optional<ToolOutcome> dispatchSettingsTool(const ToolCall& call)
{
    for (const SettingsTool& tool : settingsTools)
        if (tool.name == call.name)
            return run(tool, call);
    // Empty means the name is not in the table; a tool that ran and failed returns an outcome
    // instead.
    return std::nullopt;
}

constexpr ToolFamily settingsFamily{settingsDefinitions, dispatchSettingsTool};

} // namespace

const ToolFamily& settingsToolFamily()
{
    return settingsFamily;
}

} // namespace qc::agent
