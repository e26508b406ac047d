/*
 * Finds a tool's handler by name in a fixed table and runs it. Apart from the guide and batch, a
 * handler first resolves the recording from the arguments, then asks the module that does the
 * work, and wraps the answer as a JSON array with one content item. Errors are passed on as they
 * come, so the sentence a caller reads is mostly the one from the step that failed.
 */
#include "agent/tools/InsightTools.h"

#include "agent/core/ToolContent.h"
#include "agent/insight/EditingGuide.h"
#include "agent/insight/LanguageCheck.h"
#include "agent/insight/RecordingSummary.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/Batch.h"
#include "agent/tools/EditedVideo.h"
#include "agent/tools/InsightToolDefinitions.h"
#include "agent/tools/NarrationLanguage.h"
#include "agent/tools/MotionReport.h"
#include "agent/tools/TranscriptReport.h"
#include "agent/insight/ScreenChange.h"
#include "media/playback/PlaybackBuilder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

ToolOutcome getSummary(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    readScreenInBackground(*project);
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
    auto report = transcriptReport(*project, call);
    if (!report)
        return fail(report.error());
    return Json::array({jsonTextItem(*report)});
}

// Judges only a transcript that is already stored, so the check itself never starts a
// transcription.
ToolOutcome checkLanguage(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    auto transcript = speech::RecordingTranscript::stored(*project);
    if (!transcript)
        return fail(McpError{"No transcript yet: get_transcript makes one (a few seconds a minute of speech)."});
    return Json::array({jsonTextItem(languageCheck(*transcript, narrationLanguage(*project)))});
}

// Works from cheap to costly: the span is read, checked, converted to output times and fitted to
// the video's length before the snapshot is loaded and the samples are computed.
ToolOutcome getMotion(const ToolCall& call)
{
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    const MotionRequest request = MotionRequest::read(call.arguments);
    // Written as a negation so that a NaN at either end is refused too.
    if (!(request.end > request.start))
        return fail(McpError{"end must be after start."});
    auto converted = outputTimes({request.start, request.end}, *project, call.arguments);
    if (!converted)
        return fail(converted.error());
    const double length = converted->clock.map.outputDuration();
    const double from = converted->times[0];
    // Stays a millisecond inside the video, since the request's end is 1,000,000 when none was
    // named. For a 12 s video that gives 11.999.
    const double last = std::min(length - 0.001, converted->times[1]);
    // Refuses a start at or past the end: from 12 in a 12 s video is not below 11.999, so the
    // answer gives the length, "12.00 s", for the caller to correct the span.
    if (!(from < last)) {
        char sentence[96];
        std::snprintf(sentence, sizeof sentence, "The edited video is %.2f s long.", length);
        return fail(McpError{sentence});
    }
    auto snapshot = editedVideo(*project);
    if (!snapshot)
        return fail(snapshot.error());
    const media::PlaybackBuilder builder(*snapshot);
    // The samples carry the times chosen here, and both the notes and the answer are made from
    // this one list, so they can't disagree.
    auto samples = editor::motionSamples(builder, motionSampleTimes(from, last, request.step));
    if (!samples)
        return fail(McpError{samples.error()});
    const auto notes = motionNotes(*samples);
    if (request.json)
        return Json::array({jsonTextItem(motionAnswerJson(*samples, notes))});
    return Json::array({textItem(motionAnswerTable(*samples, notes, request.step))});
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

// The size is part of the type, so a seventh row needs the 6 changed. Rows are matched by name, so
// their order is free and need not follow that of the definitions.
constexpr std::array<InsightTool, 6> insightTools{{
    {"get_summary", getSummary},
    {"get_motion", getMotion},
    {"get_guide", getGuide},
    {"get_transcript", getTranscript},
    {"check_language", checkLanguage},
    {"batch", batch},
}};

std::optional<ToolOutcome> dispatchInsightTool(const ToolCall& call)
{
    for (const InsightTool& tool : insightTools)
        if (tool.name == call.name)
            return tool.run(call);
    // None means the name belongs to another family; a tool that ran and failed returns an outcome
    // holding an error instead.
    return std::nullopt;
}

constexpr ToolFamily insightFamily{insightToolDefinitions, dispatchInsightTool};

} // namespace

const ToolFamily& insightToolFamily()
{
    return insightFamily;
}

} // namespace qc::agent
