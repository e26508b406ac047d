/*
 * Builds the clock that converts between recording time and edited time. The shorter make loads
 * the pointer record and the edits and hands them to the longer one, which works out the duration
 * and the map; outputTimes builds on the shorter one with a different default timebase.
 */
#include "agent/timeline/TimelineClock.h"
#include "model/timemap/RecordingTimeMap.h"

#include "agent/recordings/PointerRecord.h"
#include "agent/recordings/MovieProbe.h"
#include "media/playback/StillPicture.h"
#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"
#include "model/typing/KeyKind.h"

#include <QString>

namespace qc::agent {

namespace {

// The clock returned here has only isOutput set; make fills in the duration and map. "OUTPUT" is
// taken as output, a number in place of text as source, and an unknown word fails.
Result<TimelineClock, McpError> timebaseOf(const nlohmann::json& arguments)
{
    std::string timebase = "source";
    if (const auto it = arguments.find("timebase"); it != arguments.end() && it->is_string())
        timebase = QString::fromStdString(it->get<std::string>()).toLower().toStdString();
    TimelineClock clock;
    if (timebase == "output")
        clock.isOutput = true;
    else if (timebase != "source")
        return fail(McpError{std::string(TimelineClock::badTimebase)});
    return clock;
}

} // namespace

Result<TimelineClock, McpError> TimelineClock::make(const RecordingProject& project, const nlohmann::json& arguments)
{
    // Checked in this order so that each failure names the first thing wrong.
    if (auto clock = timebaseOf(arguments); !clock)
        return clock;
    // Only the failure matters here: the facts are fetched again in the longer make.
    if (auto movie = keptMovieFacts(project.screenURL()); !movie)
        return fail(McpError{movie.error()});
    // The record as the server keeps it while the file is unchanged.
    auto track = pointerRecord(project);
    if (!track)
        return fail(track.error());
    auto loaded = EditStore::load(project);
    if (!loaded)
        return fail(McpError{loaded.error().message});
    // Loading can succeed with no edits at all, and an empty document then stands in for them.
    return make(project, arguments, **track, loaded->value_or(EditDocument{}));
}

Result<TimelineClock, McpError> TimelineClock::make(const RecordingProject& project, const nlohmann::json& arguments,
                                                    const CursorTrack& track, const EditDocument& edits)
{
    auto clock = timebaseOf(arguments);
    if (!clock)
        return clock;
    auto movie = keptMovieFacts(project.screenURL());
    if (!movie)
        return fail(McpError{movie.error()});
    // A still picture lasts as long as the performance of its highlights, whose pointer record
    // its frames play.
    if (auto text = ImageText::read(project.url(RecordingProject::DataFile::image))) {
        // The map is built from the script's own track, not the one passed in, so the key presses
        // match the performance being timed.
        const HighlightScript script = media::highlightPerformance(*text, edits, track);
        clock->duration = script.duration;
        clock->map = recordingTimeMap(clock->duration, script.track, edits);
        return clock;
    }
    clock->duration = movie->duration;
    clock->map = recordingTimeMap(clock->duration, track, edits);
    return clock;
}

double recordingLength(const RecordingProject& project, const EditDocument& edits, double movieDuration)
{
    // Needs no pointer record, unlike make.
    if (auto text = ImageText::read(project.url(RecordingProject::DataFile::image)))
        return media::performanceLength(*text, edits);
    return movieDuration;
}

Result<OutputTimes, McpError> outputTimes(const std::vector<double>& times, const RecordingProject& project,
                                          const nlohmann::json& arguments)
{
    // Works on a copy, so the caller's arguments stay as they were; anything but an object becomes
    // an empty one that can take the default.
    nlohmann::json withDefault = arguments.is_object() ? arguments : nlohmann::json::object();
    // Only a missing key gets this default. A "timebase" of 5 is present but not text, so
    // timebaseOf still reads it as source and the times are converted below.
    if (!withDefault.contains("timebase"))
        withDefault["timebase"] = "output";
    auto clock = TimelineClock::make(project, withDefault);
    if (!clock)
        return fail(clock.error());
    OutputTimes out{times, std::move(*clock)};
    if (!out.clock.isOutput)
        for (double& t : out.times)
            t = out.clock.map.output(t);
    return out;
}

} // namespace qc::agent
