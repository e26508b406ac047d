#include "agent/tools/InsightTools.h"

#include "agent/core/ToolContent.h"
#include "agent/insight/EditingGuide.h"
#include "agent/insight/LanguageCheck.h"
#include "agent/insight/RecordingSummary.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/tools/Batch.h"
#include "agent/tools/InsightToolDefinitions.h"
#include "agent/tools/PendingWork.h"
#include "model/pointer/CursorTrack.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

ToolOutcome getSummary(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    auto summary = recordingSummary(*project, call.stop);
    if (!summary)
        return fail(summary.error());
    return Json::array({jsonTextItem(*summary)});
}

ToolOutcome getGuide(const ToolCall&)
{
    return Json::array({textItem(editingGuide())});
}

ToolOutcome getTranscript(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    auto track = CursorTrack::read(project->url(RecordingProject::DataFile::cursor));
    if (!track)
        return fail(McpError{track.error().message});
    const auto names = track->audioTracks.value_or(std::vector<std::string>{});
    if (std::find(names.begin(), names.end(), "mic") == names.end())
        return fail(McpError{"This recording has no microphone track."});
    return fail(notAvailableYet("Transcribing the narration"));
}

ToolOutcome checkLanguage(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    auto transcript = storedTranscript(*project);
    if (!transcript)
        return fail(McpError{"No transcript yet: get_transcript makes one (a few seconds a minute of speech)."});
    return Json::array({jsonTextItem(languageCheck(*transcript))});
}

ToolOutcome getMotion(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    return fail(notAvailableYet("The camera and cursor samples of get_motion"));
}

ToolOutcome batch(const ToolCall& call)
{
    auto reply = runBatch(call);
    if (!reply)
        return fail(reply.error());
    return Json::array({textItem(*reply)});
}

struct InsightTool {
    std::string_view name;
    ToolOutcome (*run)(const ToolCall&);
};

constexpr std::array<InsightTool, 6> tools{{
    {"get_summary", getSummary},
    {"get_motion", getMotion},
    {"get_guide", getGuide},
    {"get_transcript", getTranscript},
    {"check_language", checkLanguage},
    {"batch", batch},
}};

std::optional<ToolOutcome> dispatch(const ToolCall& call)
{
    for (const InsightTool& tool : tools)
        if (tool.name == call.name)
            return tool.run(call);
    return std::nullopt;
}

constexpr ToolFamily family{insightToolDefinitions, dispatch};

} // namespace

const ToolFamily& insightToolFamily()
{
    return family;
}

} // namespace qc::agent
