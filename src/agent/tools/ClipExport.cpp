/*
 * Exports a short stretch of the edited video to a movie file and answers with one sentence about
 * the result. exportClip turns the requested times into edited-video seconds, checks them, settles
 * the format and then the destination, takes a snapshot of the edits and hands both to the
 * exporter. The format comes before the destination because its extension becomes part of the file
 * name. The helpers outside the unnamed namespace take the format table, folder and stem as
 * parameters, so they are not tied to clips.
 */
#include "agent/tools/ClipExport.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/AgentPath.h"
#include "agent/core/ToolArguments.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/core/ServerLog.h"
#include "agent/recordings/MovieProbe.h"
#include "agent/tools/EditedVideo.h"
#include "media/export/Exporter.h"
#include "model/package/RecordingsFolder.h"
#include "base/folders/StandardLocations.h"

#include <QProcess>
#include <QString>

#include <array>
#include <cmath>
#include <stop_token>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;

// The words must be lower case, because requestedFormat lowers the request's word before
// comparing. They must also match the enum in export_clip's schema, and "mp4" has to stay, being
// the word used when the request gives none.
constexpr std::array clipFormats{
    ExportFormatWord{"mp4", "mp4", "MP4", media::ExportFormat::h264},
    ExportFormatWord{"mp4_hevc", "mp4", "MP4 HEVC", media::ExportFormat::hevc},
    ExportFormatWord{"prores", "mov", "ProRes", media::ExportFormat::proRes},
};

std::string lower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

fs::path firstFreeName(const fs::path& folder, const std::string& stem, std::string_view extension)
{
    std::error_code error;
    fs::path candidate = folder / (stem + "." + std::string(extension));
    // With an error code exists does not throw; a check that fails counts as no file there and
    // ends the loop.
    for (int n = 2; fs::exists(candidate, error); ++n)
        candidate = folder / (stem + " " + std::to_string(n) + "." + std::string(extension));
    return candidate;
}

fs::path defaultExportsFolder(const RecordingProject& project)
{
    if (RecordingsFolder::onOtherVolume(project.folder))
        return RecordingsFolder::standardized(project.folder).parent_path() / "Quellcast Exports";
    return files::moviesFolder() / "Quellcast Exports";
}

// The result points into the caller's table, which must outlive it.
const ExportFormatWord* requestedFormat(std::span<const ExportFormatWord> formats, const nlohmann::json& arguments)
{
    const std::string word = lower(args::string(arguments, "format").value_or("mp4"));
    for (const ExportFormatWord& candidate : formats)
        if (candidate.word == word)
            return &candidate;
    return nullptr;
}

Result<fs::path, McpError> exportDestination(const nlohmann::json& arguments, const ExportFormatWord& format,
                                             const fs::path& folder, const std::string& stem)
{
    fs::path destination;
    const std::string path = args::string(arguments, "path").value_or("");
    if (!path.empty()) {
        auto usable = agentPath(path, "path");
        if (!usable)
            return fail(usable.error());
        destination = std::move(*usable);
        // The extension is added, not swapped, and compared without regard to case: for mp4,
        // "/v/talk.MP4" stays as it is, while "/v/talk.mov" becomes "/v/talk.mov.mp4". This comes
        // before the checks below, so they look at the name that is really written.
        if (lower(destination.extension().string()) != "." + std::string(format.extension))
            destination += "." + std::string(format.extension);
        // A relative path would land in the server's working folder, which the agent cannot
        // see and the user never looks in.
        if (!destination.is_absolute())
            return fail(McpError{"path is relative (" + destination.string() + "): give the whole path, such as "
                                 + (folder / destination).string() + " or ~/" + destination.string()
                                 + ", or leave path out to export into " + folder.string() + "."});
        std::error_code error;
        // A folder the agent names is never made: a mistyped one would leave folders behind
        // and the video where nobody looks.
        const fs::path parent = destination.parent_path();
        if (!parent.empty() && !fs::is_directory(parent, error))
            return fail(McpError{"There is no folder " + parent.string() + ". Give a path in a folder that exists, "
                                 "or leave path out to export into " + folder.string() + "."});
        // With overwrite the old file is left in place here; replacing it is up to the export.
        if (fs::exists(destination, error) && !args::isTrue(arguments, "overwrite"))
            return fail(McpError{destination.string() + " already exists. Pass overwrite: true to replace it."});
        return destination;
    }
    std::error_code error;
    // Makes missing parents as well, and a folder that already exists is not an error.
    fs::create_directories(folder, error);
    if (error)
        return fail(McpError{"Couldn't make the folder " + folder.string() + ": " + error.message() + "."});
    return firstFreeName(folder, stem, format.extension);
}

Result<std::string, McpError> exportClip(const RecordingProject& project, const ToolCall& call)
{
    const auto start = args::number(call.arguments, "start");
    const auto end = args::number(call.arguments, "end");
    if (!start || !end || !std::isfinite(*start) || !std::isfinite(*end))
        return fail(McpError{"Give start and end."});
    // The length limits below apply to the converted times, so they count seconds of the edited
    // video: 40 s of the recording played at double speed are 20 s and pass.
    auto converted = outputTimes({*start, *end}, project, call.arguments);
    if (!converted)
        return fail(converted.error());
    const double s = converted->times[0];
    const double e = converted->times[1];
    // Written as a negation so that a NaN is refused too. A start of 2 with an end of 2.04 is too
    // short.
    if (!(e > s + 0.05))
        return fail(McpError{"end must be after start."});
    // The extra 0.01 keeps rounding in the subtraction from refusing a clip of exactly 30 s.
    if (e - s > 30.01)
        return fail(McpError{"A clip is at most 30 s; use export for the whole video."});

    const ExportFormatWord* format = requestedFormat(clipFormats, call.arguments);
    if (!format)
        return fail(McpError{"format is mp4, mp4_hevc or prores."});
    auto found = exportDestination(call.arguments, *format, defaultExportsFolder(project) / "Clips",
                                   project.name() + " " + fixed(s, 2) + "-" + fixed(e, 2));
    if (!found)
        return fail(found.error());
    const fs::path destination = *found;

    auto snapshot = editedVideo(project);
    if (!snapshot)
        return fail(snapshot.error());
    const double editedLength = converted->clock.map.outputDuration();
    // Only the start has to lie inside the edited video. An end past it is accepted, and the reply
    // then names the real end: 10 to 20 of a 12 s video is reported as 10.00 to 12.00.
    if (!(editedLength > s))
        return fail(McpError{"The edited video is " + fixed(editedLength, 2) + " s long."});

    serverLog("clip " + fixed(s, 2) + "-" + fixed(e, 2) + " of " + project.folder.filename().string() + " to " +
              destination.string());
    media::ExportControl control;
    control.onProgress = call.progress;
    // Declared after control, so it is destroyed first and can't call into a control that is gone.
    // If the stop was requested earlier, the callback runs right here and the export begins
    // already cancelled.
    std::stop_callback cancelOnStop(call.stop, [&control] { control.cancel(); });
    const media::PlaybackBuilder builder(*snapshot);
    const media::ExportOutcome outcome =
        media::exportRecording(builder, {destination, format->format, std::pair{s, e}}, control);
    std::error_code error;
    if (!outcome.succeeded() || !fs::exists(destination, error)) {
        const std::string status = outcome.status();
        return fail(McpError{status.empty() ? "The export failed." : status});
    }

    // The viewer runs detached, so the answer doesn't wait for it.
    if (args::isTrue(call.arguments, "open"))
        QProcess::startDetached("xdg-open", {QString::fromStdString(destination.string())});

    const auto movie = probeMovie(destination);
    // On failure file_size returns the largest possible value, so the reply tests error before
    // using bytes and shows 0 MB instead.
    const auto bytes = fs::file_size(destination, error);
    std::string reply = "Exported " + fixed(s, 2) + "\u2013" + fixed(std::min(editedLength, e), 2) +
                        " s of the edited video (" + fixed(movie ? movie->duration : 0, 1) + " s, " +
                        fixed(error ? 0 : double(bytes) / 1e6, 1) + " MB) to " + destination.string();
    // A clip finished without one of its sound tracks must not read as a whole success.
    if (outcome.audioIssue)
        reply += ". Audio problem \u2014 " + *outcome.audioIssue;
    return reply;
}

} // namespace qc::agent
