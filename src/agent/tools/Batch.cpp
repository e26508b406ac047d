/*
 * Runs a list of editing calls as one change. While the calls run, EditStore's held table is
 * switched on; runBatch then takes the table out, switches it off and saves the documents it held.
 * A call that fails or a cancellation before saving discards them and puts the transcript file
 * back. The replies of the calls are joined into one, with sentences that are untrue or out of
 * date for a batch removed.
 */
#include "agent/tools/Batch.h"

#include "agent/recordings/PointerRecord.h"
#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/core/ServerLog.h"
#include "agent/tools/FileKeeper.h"
#include "agent/tools/ToolFamilies.h"
#include "agent/tools/edit/EditReports.h"
#include "agent/tools/edit/EditTools.h"
#include "agent/tools/EditedVideo.h"
#include "agent/insight/ScreenChange.h"
#include "model/edits/EditStore.h"
#include "speech/transcript/RecordingTranscript.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// The refusal in runBatch spells this number out, so the two must change together.
constexpr std::size_t maxCalls = 60;

// One successful call to any of these makes the reply end with the final zoom runs.
constexpr std::array<std::string_view, 9> timingTools{"add_zoom", "update_zoom", "remove_zoom", "cut", "update_cut",
                                                       "restore_cut", "trim", "speed_up_typing", "remove_typing_speedup"};

// The held table is switched off on every way out of a batch.
struct HeldDocuments {
    // Replaces whatever table was there with an empty one, so a batch starts with nothing held.
    HeldDocuments() { EditStore::held().emplace(); }
    ~HeldDocuments() { EditStore::held().reset(); }
    HeldDocuments(const HeldDocuments&) = delete;
    HeldDocuments& operator=(const HeldDocuments&) = delete;
};

// Joins the text items of a tool's reply with spaces and takes out each sentence saying the edit
// was saved, because nothing is saved until all calls have succeeded.
std::string replyText(const Json& content)
{
    std::string text;
    if (content.is_array())
        for (const Json& item : content)
            if (item.is_object() && item.contains("text") && item["text"].is_string())
                text += (text.empty() ? "" : " ") + item["text"].get<std::string>();
    const std::string saved(savedSentence);
    // The search resumes at the same position, since erasing moves the rest of the text down to
    // it.
    for (auto at = text.find(saved); at != std::string::npos; at = text.find(saved, at))
        text.erase(at, saved.size());
    return text;
}

// A single reply's zoom-run sentence: the batch ends with the final runs instead.
void dropRunSentence(std::string& line)
{
    const auto from = line.find(" In the edited video its run");
    if (from == std::string::npos)
        return;
    // The sentence ends at the first "s." after its start, and the 2 covers those characters:
    // "Done. In the edited video its run is 2s. Next" becomes "Done. Next". Without that ending,
    // the rest of the line goes.
    const auto to = line.find("s.", from);
    line.erase(from, to == std::string::npos ? std::string::npos : to + 2 - from);
}

} // namespace

std::set<std::string> batchableTools()
{
    std::set<std::string> names;
    // The names come from the tools' own definitions, so a tool added to an editing family can be
    // batched unless it is taken out below.
    for (const ToolFamily* family : editingFamilies())
        for (const Json& definition : family->definitions())
            names.insert(definition.value("name", ""));
    for (const char* reading : {"export", "get_settings", "get_cursor_path"})
        names.erase(reading);
    return names;
}

Result<std::string, McpError> runBatch(const ToolCall& request)
{
    auto project = resolveRecording(request.arguments);
    if (!project)
        return fail(project.error());
    readScreenInBackground(*project);
    const auto callsMember = request.arguments.find("calls");
    // Every entry is checked to be an object before any call runs, so the loop can look up members
    // without testing again.
    if (callsMember == request.arguments.end() || !callsMember->is_array() || callsMember->empty()
        || !std::all_of(callsMember->begin(), callsMember->end(), [](const Json& c) { return c.is_object(); }))
        return fail(McpError{"Give calls."});
    const Json& calls = *callsMember;
    if (calls.size() > maxCalls)
        return fail(McpError{"At most 60 calls in a batch."});
    // Only success matters here: edits that cannot be loaded end the batch before its first call.
    auto loaded = savedEdits(*project);
    if (!loaded)
        return fail(loaded.error());

    // A call that transcribes again writes "transcript.cast" at once; a failed batch must not
    // leave that behind either.
    const FileKeeper transcript(project->url(RecordingProject::DataFile::transcript));
    const std::set<std::string> batchable = batchableTools();
    std::vector<std::string> lines;
    bool timing = false;
    // Declared outside the block because the documents must outlive the held table, which is
    // switched off at the block's end.
    std::optional<std::map<EditStore::Location, EditDocument>> held;
    {
        const HeldDocuments holding;
        // Returning through this also leaves the block, so the held edits are dropped along with
        // the transcript's changes.
        auto failed = [&](std::string sentence) -> Result<std::string, McpError> {
            transcript.restore();
            return fail(McpError{std::move(sentence)});
        };
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Json& entry = calls[i];
            // Calls are numbered from 1 in the replies and failures.
            const std::string n = std::to_string(i + 1);
            const auto toolMember = entry.find("tool");
            const std::string given = toolMember != entry.end() && toolMember->is_string() ? toolMember->get<std::string>() : "";
            // fix_captions is accepted as another name for fix_transcript; the check and the call
            // use the latter.
            const std::string name = given == "fix_captions" ? "fix_transcript" : given;
            if (!batchable.contains(name))
                return failed("Call " + n + ": " + (name.empty() ? "no tool" : name)
                              + " can't run in a batch (editing tools only). Nothing was saved.");
            ToolCall call;
            call.name = name;
            if (const auto a = entry.find("arguments"); a != entry.end() && a->is_object())
                call.arguments = *a;
            // Overwrites any id the entry gave, so every call works on the batch's recording. The
            // full path also avoids a name shared by several folders.
            call.arguments["id"] = project->folder.string();
            // Sharing the token lets a cancellation reach the tool that is running, not just the
            // check between calls.
            call.stop = request.stop;
            if (request.stop.stop_requested())
                return failed("Cancelled at call " + n + ": nothing was saved.");
            auto outcome = callTool(call);
            if (!outcome)
                return failed("Call " + n + " (" + name + ") failed: " + outcome.error().message + " Nothing was saved.");
            lines.push_back(n + ". " + name + ": " + replyText(*outcome));
            if (std::find(timingTools.begin(), timingTools.end(), given) != timingTools.end())
                timing = true;
        }
        // Must happen before the block ends, as the destructor of holding resets the table.
        held = std::move(EditStore::held());
    }
    // A cancellation that arrived during the last call is caught here, before the first save.
    if (request.stop.stop_requested()) {
        transcript.restore();
        return fail(McpError{"Cancelled: nothing was saved."});
    }
    for (const auto& [where, document] : *held)
        if (auto saved = EditStore::save(document, *project, request.stop); !saved) {
            transcript.restore();
            return fail(McpError{saved.error().message});
        }

    // From here on the change is saved: what cannot be read back now only shortens the reply.
    std::optional<EditDocument> reloaded;
    if (auto again = EditStore::load(*project))
        reloaded = std::move(*again);
    else
        serverLog("batch on " + project->folder.filename().string() + ": saved, but the edits couldn't be read back: "
                  + again.error().message);
    // Each reply gave its run as it stood after that call, and later calls may have moved it.
    for (std::string& line : lines)
        dropRunSentence(line);
    if (reloaded && timing) {
        if (auto movie = keptMovieFacts(project->screenURL())) {
            // A pointer record that cannot be read is passed on as null instead of costing the
            // reply its timings.
            const auto track = pointerRecord(*project);
            lines.push_back(editing::runTimings(*reloaded, track ? track->get() : nullptr,
                                                recordingLength(*project, *reloaded, movie->duration)));
        } else {
            serverLog("batch on " + project->folder.filename().string()
                      + ": saved, but the video's length couldn't be read for the zoom runs: " + movie.error());
        }
    }
    std::string reply;
    for (std::size_t i = 0; i < lines.size(); ++i)
        reply += (i ? "\n" : "") + lines[i];
    reply += "\nSaved as one change; if the project is open in Quellcast it updates there, and Ctrl+Z undoes it all.";
    if (!reloaded || !reloaded->cursorKeyframes)
        reply += "\nThe cursor isn't polished yet: once the cuts and blocks are set, run polish for a demo-clean cursor.";
    return reply;
}

} // namespace qc::agent
