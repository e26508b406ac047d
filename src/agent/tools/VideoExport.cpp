/*
 * Renders a recording with its edits to one movie or GIF file and describes the result in a
 * sentence. exportVideo settles the format and the destination first, so a bad request fails
 * before the edited video is put together. While the render runs, one callback passes progress to
 * the agent and the log, and another turns a stop request into a cancel on the same control.
 * Success needs both a good outcome from the exporter and a file on disk.
 */
#include "agent/tools/VideoExport.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/ServerLog.h"
#include "agent/core/ToolArguments.h"
#include "agent/insight/ScreenChange.h"
#include "agent/recordings/MovieProbe.h"
#include "agent/tools/ClipExport.h"
#include "agent/tools/EditedVideo.h"
#include "media/export/Exporter.h"


#include <array>
#include <atomic>
#include <stop_token>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;

// The first word is what the agent asks for and the third is the title used in the reply. A new
// row also needs its word in the error sentence of exportVideo, which is written out by hand.
constexpr std::array videoFormats{
    ExportFormatWord{"mp4", "mp4", "MP4", media::ExportFormat::h264},
    ExportFormatWord{"mp4_hevc", "mp4", "MP4 HEVC", media::ExportFormat::hevc},
    ExportFormatWord{"prores", "mov", "ProRes", media::ExportFormat::proRes},
    ExportFormatWord{"gif", "gif", "GIF", media::ExportFormat::gif},
};

// Names for the log only. GIF leaves the switch and shares the last return, so every path returns
// a name.
std::string_view formatName(media::ExportFormat format)
{
    switch (format) {
    case media::ExportFormat::h264: return "h264";
    case media::ExportFormat::hevc: return "hevc";
    case media::ExportFormat::proRes: return "proRes";
    case media::ExportFormat::gif: break;
    }
    return "gif";
}

} // namespace

Result<std::string, McpError> exportVideo(const RecordingProject& project, const ToolCall& call)
{
    const ExportFormatWord* format = requestedFormat(videoFormats, call.arguments);
    if (!format)
        return fail(McpError{"format is one of mp4, mp4_hevc, prores, gif."});
    auto found = exportDestination(call.arguments, *format, defaultExportsFolder(project), project.name());
    if (!found)
        return fail(found.error());
    const fs::path destination = *found;

    auto snapshot = editedVideo(project);
    if (!snapshot)
        return fail(snapshot.error());

    serverLog("export " + std::string(formatName(format->format)) + " of " + project.folder.filename().string() +
              " to " + destination.string());
    media::ExportControl control;
    // A whole video takes about as long as it plays: the log shows how far it has come, every tenth.
    std::atomic<int> shownTenths{0};
    control.onProgress = [&shownTenths, &destination, &call](double fraction) {
        // The agent that asked for progress (with a progress token) is told as well.
        if (call.progress)
            call.progress(fraction);
        // Clamped, then rounded down: 0.37 gives 3 and logs "30% done". A finished render gives
        // 10, which the loop below leaves out.
        const int tenths = int(std::clamp(fraction, 0.0, 1.0) * 10);
        int shown = shownTenths.load();
        // The exchange lets a single caller claim a tenth, even if progress arrives from several
        // threads. When it fails, `shown` is reloaded and the test runs again, so a tenth already
        // logged ends the loop. A jump from 0.1 to 0.4 logs 40% only.
        while (tenths > shown && tenths < 10)
            if (shownTenths.compare_exchange_weak(shown, tenths)) {
                serverLog("export " + std::to_string(tenths * 10) + "% done: " + destination.filename().string());
                break;
            }
    };
    // Declared after `control`, so it is unregistered before the control goes away.
    std::stop_callback cancelOnStop(call.stop, [&control] { control.cancel(); });
    // The export has the processor to itself: the background reading of the take waits.
    KeptScreen kept(project);
    // `kept` lives until the function returns, so it outlasts the render.
    kept.holdReading();
    const media::PlaybackBuilder builder(*snapshot);
    const media::ExportOutcome outcome = media::exportRecording(builder, {destination, format->format, std::nullopt}, control);
    std::error_code error;
    if (!outcome.succeeded() || !fs::exists(destination, error)) {
        if (outcome.kind == media::ExportOutcome::Kind::cancelled)
            return fail(McpError{"The export was cancelled; no file was written."});
        return fail(McpError{outcome.message.empty() ? "The export failed." : outcome.message});
    }

    // These figures are only for the reply: an unreadable length or size shows as 0 and doesn't
    // fail the export. A megabyte is a million bytes, so 12,345,678 bytes reads as 12.3 MB.
    const auto movie = probeMovie(destination);
    const auto bytes = fs::file_size(destination, error);
    std::string reply = "Exported " + std::string(format->title) + " (" + fixed(movie ? movie->duration : 0, 1) + " s, " +
                        fixed(error ? 0 : double(bytes) / 1e6, 1) + " MB) to " + destination.string();
    // A video finished without one of its sound tracks must not read as a whole success.
    if (outcome.audioIssue)
        reply += ". Audio problem \u2014 " + *outcome.audioIssue;
    return reply;
}

} // namespace qc::agent
