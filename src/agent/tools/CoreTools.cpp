/*
 * Runs the core tools and turns their results into content items, text or JPEG images, for the
 * agent. callCoreTool finds the handler by name in a fixed table. Handlers that need a recording
 * are wrapped by onRecording, which resolves the id first, while the setup tools pass their
 * question to the running app through answerFromApp. A handler returns either its whole content or
 * one error, so pictures already drawn are dropped when a later step fails. Nothing here keeps
 * state between calls.
 */
#include "agent/tools/CoreTools.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/ToolArguments.h"
#include "agent/core/ToolContent.h"
#include "agent/frames/FramePictures.h"
#include "agent/frames/RawFrame.h"
#include "agent/insight/ActivityReport.h"
#include "agent/link/AppLink.h"
#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/RecordingDetails.h"
#include "agent/recordings/RecordingList.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/ClipExport.h"
#include "agent/tools/EditedFrames.h"
#include "agent/tools/EditedVideo.h"
#include "agent/tools/PendingWork.h"
#include "agent/insight/ScreenChange.h"
#include "model/edits/EditStore.h"
#include "model/setuplink/SetupLink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// The most single frames one call draws, and the range of frame widths.
constexpr std::size_t maxFrames = 8;
constexpr double minFrameWidth = 160;
constexpr double maxFrameWidth = 3840;
// Sheet cells have a lower cap than single frames, since up to 24 of them go into one picture.
constexpr double maxSheetCellWidth = 960;
// The cell width of a contact sheet of the raw recording.
constexpr double sheetCellWidth = 480;

// The app's answer becomes a single JSON text item, and its error is passed on unchanged. The stop
// token goes along with the question.
ToolOutcome answerFromApp(std::string_view question, const SetupParameters& parameters, const ToolCall& call)
{
    auto answer = askApp(question, parameters, call.stop);
    if (!answer)
        return fail(answer.error());
    return Json::array({jsonTextItem(*answer)});
}

ToolOutcome getRecordingSetup(const ToolCall& call)
{
    return answerFromApp(setuplink::setupStatus, {}, call);
}

ToolOutcome setRecordingSetup(const ToolCall& call)
{
    const SetupParameters parameters = setupParameters(call.arguments);
    // Refused before the app is contacted at all.
    if (parameters.empty())
        return fail(McpError{"Nothing to change: give camera, microphone, camera_on, microphone_on, system_audio, "
                             "teleprompter or follow_voice."});
    return answerFromApp(setuplink::setup, parameters, call);
}

ToolOutcome askForPermissions(const ToolCall& call)
{
    return answerFromApp(setuplink::permissions, {}, call);
}

ToolOutcome listRecordingsTool(const ToolCall& call)
{
    return Json::array({jsonTextItem(listRecordings(args::integer(call.arguments, "limit").value_or(20)))});
}

ToolOutcome getRecording(const RecordingProject& project, const ToolCall&)
{
    auto details = recordingDetails(project);
    if (!details)
        return fail(details.error());
    return Json::array({jsonTextItem(*details)});
}

ToolOutcome getActivity(const RecordingProject& project, const ToolCall& call)
{
    return activityTool(project, call.arguments, call.stop);
}

ToolOutcome getFrames(const RecordingProject& project, const ToolCall& call)
{
    // Missing times and an empty list end in the same refusal.
    std::vector<double> times = args::numbers(call.arguments, "times").value_or(std::vector<double>{});
    if (times.empty())
        return fail(McpError{"Give at least one time."});
    if (times.size() > maxFrames)
        times.resize(maxFrames);
    // Runs after the list is cut to 8, so a bad value further back does no harm. The check has to
    // come before the times are used for mapping and seeking.
    if (std::any_of(times.begin(), times.end(), [](double t) { return !std::isfinite(t); }))
        return fail(McpError{"Every time must be a number of seconds."});
    auto width = args::pixels(call.arguments, "max_width", 1024, minFrameWidth, maxFrameWidth);
    if (!width)
        return fail(width.error());
    auto clock = TimelineClock::make(project, call.arguments);
    if (!clock)
        return fail(clock.error());
    auto frames = RawFrames::open(project.screenURL());
    if (!frames)
        return fail(frames.error());

    Json content = Json::array();
    for (double time : times) {
        // Checked before each frame, so a cancelled request ends after at most the frame being
        // worked on.
        if (call.stop.stop_requested())
            return fail(McpError{"The request was cancelled."});
        double recordingTime = time;
        // Frames are read from the raw recording, so edited-video times are mapped back first:
        // with 2 to 5 s cut out, second 3 of the video is second 6 of the recording. The caption
        // gives both times, so the agent can use either timebase in its next call.
        if (clock->isOutput) {
            recordingTime = clock->map.source(time);
            content.push_back(textItem(fixed(time, 2) + " s of the video (" + fixed(recordingTime, 2) + " s of the recording)"));
        } else {
            content.push_back(textItem("t = " + fixed(time, 2) + " s"));
        }
        auto frame = frames->at(recordingTime, *width);
        if (!frame)
            return fail(frame.error());
        // The grid is an extra: when it can't be drawn, the plain frame is sent instead of an
        // error.
        if (args::isTrue(call.arguments, "grid"))
            if (auto gridded = withGrid(*frame))
                *frame = std::move(*gridded);
        auto item = jpegImageItem(*frame);
        if (!item)
            return fail(item.error());
        content.push_back(std::move(*item));
    }
    return content;
}

ToolOutcome getContactSheet(const RecordingProject& project, const ToolCall& call)
{
    auto movie = keptMovieFacts(project.screenURL());
    if (!movie)
        return fail(McpError{movie.error()});
    // A negative start becomes 0 and an end past the recording becomes its length, so a start of
    // 70 in a 60 s recording is refused below as not before the end. A NaN stands first in max and
    // min and so passes through both unchanged, which is why the finite check is still needed.
    double start = std::max(args::number(call.arguments, "start").value_or(0), 0.0);
    double end = std::min(args::number(call.arguments, "end").value_or(movie->duration), movie->duration);
    if (!std::isfinite(start) || !std::isfinite(end) || !(start < end))
        return fail(McpError{"end must be after start."});
    // Clamped as a 64-bit value before the cast, so a huge count can't overflow int.
    const int count = int(std::clamp<std::int64_t>(args::integer(call.arguments, "count").value_or(12), 4, 24));
    auto frames = RawFrames::open(project.screenURL());
    if (!frames)
        return fail(frames.error());
    std::vector<LabelledFrame> cells;
    for (const auto& [time, label] : contactSheetTimes(start, end, count)) {
        if (call.stop.stop_requested())
            return fail(McpError{"The request was cancelled."});
        auto frame = frames->at(time, sheetCellWidth);
        if (!frame)
            return fail(frame.error());
        cells.push_back({label, std::move(*frame)});
    }
    auto sheet = tiled(cells, sheetCellWidth);
    if (!sheet)
        return fail(sheet.error());
    auto item = jpegImageItem(*sheet);
    if (!item)
        return fail(item.error());
    return Json::array({std::move(*item)});
}

ToolOutcome getEditedFrames(const RecordingProject& project, const ToolCall& call)
{
    // max_width is read twice because its meaning depends on the form of the call: the width of a
    // single image (default 1024, up to 3840) or of a sheet cell (default 480, up to 960). Both
    // readings must succeed, whichever is used later.
    auto frameWidth = args::pixels(call.arguments, "max_width", 1024, minFrameWidth, maxFrameWidth);
    if (!frameWidth)
        return fail(frameWidth.error());
    auto cellWidth = args::pixels(call.arguments, "max_width", sheetCellWidth, minFrameWidth, maxSheetCellWidth);
    if (!cellWidth)
        return fail(cellWidth.error());

    std::vector<double> times = args::numbers(call.arguments, "times").value_or(std::vector<double>{});
    // Any times given choose single images, and start, end and count are then ignored.
    const bool sheet = times.empty();
    int count = 0;
    if (sheet) {
        const auto start = args::number(call.arguments, "start");
        const auto end = args::number(call.arguments, "end");
        if (!start || !end)
            return fail(McpError{"Give times, or start and end for a contact sheet."});
        if (!std::isfinite(*start) || !std::isfinite(*end) || !(*start < *end))
            return fail(McpError{"end must be after start."});
        // The two ends of the sheet travel through the same list as single times, so one finite
        // check and one conversion serve both forms. After the conversion, entries 0 and 1 are the
        // sheet's start and end.
        times = {*start, *end};
        count = int(std::clamp<std::int64_t>(args::integer(call.arguments, "count").value_or(12), 4, 24));
    } else if (times.size() > maxFrames) {
        times.resize(maxFrames);
    }
    if (std::any_of(times.begin(), times.end(), [](double t) { return !std::isfinite(t); }))
        return fail(McpError{"Every time must be a number of seconds."});
    auto converted = outputTimes(times, project, call.arguments);
    if (!converted)
        return fail(converted.error());
    auto snapshot = editedVideo(project);
    if (!snapshot)
        return fail(snapshot.error());
    // A reference into converted, which therefore has to live as long as the captions are being
    // written.
    const TimeMap& map = converted->clock.map;

    if (!sheet) {
        auto frames = renderEditedFrames(*snapshot, converted->times, *frameWidth, call.stop);
        if (!frames)
            return fail(frames.error());
        Json content = Json::array();
        for (std::size_t i = 0; i < frames->size(); ++i) {
            // The pictures stand at the same index as their times, and a time may have none.
            // Skipping the entry, rather than closing the gap, keeps each remaining picture with
            // its own time.
            if (!(*frames)[i])
                continue;
            const double time = converted->times[i];
            auto item = jpegImageItem(*(*frames)[i]);
            if (!item)
                return fail(item.error());
            content.push_back(textItem(fixed(time, 2) + " s of the video (" + fixed(map.source(time), 2) + " s of the recording)"));
            content.push_back(std::move(*item));
        }
        return content;
    }

    const double a = converted->times[0];
    const double b = converted->times[1];
    std::vector<double> sampleTimes;
    // Dividing by count - 1 puts the last sample exactly on the end: 5 frames from 2 to 4 fall on
    // 2, 2.5, 3, 3.5 and 4. The count is at least 4 here, so the divisor can't be zero.
    for (int j = 0; j < count; ++j)
        sampleTimes.push_back(a + (b - a) / (count - 1) * j);
    auto frames = renderEditedFrames(*snapshot, sampleTimes, *cellWidth, call.stop);
    if (!frames)
        return fail(frames.error());
    std::vector<LabelledFrame> cells;
    // Labels have three decimals because neighbours can be very close: 24 frames over 1 s are
    // about 0.043 s apart.
    for (std::size_t j = 0; j < frames->size(); ++j)
        if ((*frames)[j])
            cells.push_back({fixed(sampleTimes[j], 3) + " s", std::move(*(*frames)[j])});
    auto picture = tiled(cells, *cellWidth);
    if (!picture)
        return fail(picture.error());
    auto item = jpegImageItem(*picture);
    if (!item)
        return fail(item.error());
    return Json::array({textItem(std::to_string(count) + " frames of the edited video from " + fixed(a, 3) + " to " +
                                 fixed(b, 3) + " s (recording " + fixed(map.source(a), 2) + " to " +
                                 fixed(map.source(b), 2) + " s), left to right, top to bottom."),
                        std::move(*item)});
}

ToolOutcome exportClipTool(const RecordingProject& project, const ToolCall& call)
{
    auto sentence = exportClip(project, call);
    if (!sentence)
        return fail(sentence.error());
    return Json::array({textItem(*sentence)});
}

// The tools that work on one recording: a bad "id" fails before anything else is looked at.
template <ToolOutcome (*run)(const RecordingProject&, const ToolCall&)>
ToolOutcome onRecording(const ToolCall& call)
{
    // The handler is a template argument, not a parameter, so each wrapped tool is an ordinary
    // function of one ToolCall and fits the table's pointer type.
    auto project = resolveRecording(call.arguments);
    if (!project)
        return fail(project.error());
    readScreenInBackground(*project);
    return run(*project, call);
}

struct CoreTool {
    std::string_view name;
    ToolOutcome (*run)(const ToolCall&);
};

// The names must match those in coreToolDefinitions. The size is fixed: a row too many does not
// compile, but a row too few leaves an entry with an empty name and a null function, so change the
// 10 together with the rows.
constexpr std::array<CoreTool, 10> coreTools{{
    {"get_recording_setup", getRecordingSetup},
    {"set_recording_setup", setRecordingSetup},
    {"ask_for_permissions", askForPermissions},
    {"list_recordings", listRecordingsTool},
    {"get_recording", onRecording<getRecording>},
    {"get_activity", onRecording<getActivity>},
    {"get_frames", onRecording<getFrames>},
    {"get_contact_sheet", onRecording<getContactSheet>},
    {"get_edited_frames", onRecording<getEditedFrames>},
    {"export_clip", onRecording<exportClipTool>},
}};

} // namespace

// An empty optional means that the name is not a core tool, which is different from a tool that
// ran and failed. The caller can so tell an unknown name from an error to report.
std::optional<ToolOutcome> callCoreTool(const ToolCall& call)
{
    for (const CoreTool& tool : coreTools)
        if (tool.name == call.name)
            return tool.run(call);
    return std::nullopt;
}

} // namespace qc::agent
