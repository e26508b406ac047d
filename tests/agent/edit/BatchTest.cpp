// batch through the real server: one save and one undo step in an editor watching the same
// package, nothing saved on any failure, and the reply's lines.
#include "EditTakes.h"
#include "EditorTestSupport.h"
#include "agent/tools/FileKeeper.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>

namespace qc::test {
namespace {

// Counts the times a file is put in place in its folder (written, or renamed onto it).
class Replacements {
public:
    // Make this before the writes to be counted: inotify reports only what happens after the watch
    // is added.
    explicit Replacements(const std::filesystem::path& file) : name_(file.filename().string())
    {
        // Non-blocking, so that read() fails once the queue is empty and count() can return; a
        // blocking descriptor would hang there.
        fd_ = inotify_init1(IN_NONBLOCK);
        // The watch is on the folder because a rename onto the file brings in a new inode, which a
        // watch on the old file would not follow. A temporary file written beside it and renamed
        // counts once: its own close carries another name, and only the move carries this one.
        inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Replacements() { ::close(fd_); }

    // Drains the queued events and returns the running total since construction, so a second call
    // does not start again from zero.
    int count()
    {
        // Events are read in place through a cast pointer, so the buffer needs the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return seen_;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // len is 0 for events about the folder itself, which carry no name. Otherwise the
                // name is null-terminated and may be padded, so it is compared as a C string and
                // not by len.
                if (event->len && name_ == event->name)
                    ++seen_;
                // Records vary in size: the fixed header plus len bytes of name, padding included.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    // The bare file name, since events on a watched folder give names relative to it.
    std::string name_;
    int fd_ = -1;
    int seen_ = 0;
};

json call(const char* tool, json arguments)
{
    return {{"tool", tool}, {"arguments", std::move(arguments)}};
}

class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        take = makeEditTake(home, smallSpec("Batch", 10));
        other = makeEditTake(home, smallSpec("Other", 4));
    }

    AgentHome home;
    RecordingProject take;
    RecordingProject other;
};

TEST_F(Batch, TwentyCallsAreOneSaveAndOneUndoStepInAnOpenEditor)
{
    editor::test::OpenEditor editor(take);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    // A copy taken before the batch, to compare with the document after the undo.
    const EditDocument before = model.currentDocument();

    json calls = json::array();
    // Blocks last 0.8 s with 0.4 s between them (0.2–1.0, 1.4–2.2, up to 8.6–9.4), so none
    // overlaps another, which would fail the whole batch.
    for (int i = 0; i < 8; ++i)
        calls.push_back(call("add_zoom", {{"start", 0.2 + i * 1.2}, {"end", 1.0 + i * 1.2}}));
    for (int i = 0; i < 6; ++i)
        calls.push_back(call("hide_cursor", {{"start", 0.1 + i * 1.5}, {"end", 0.6 + i * 1.5}}));
    for (int i = 0; i < 4; ++i)
        calls.push_back(call("cut", {{"start", 1.0 + i * 2}, {"end", 1.2 + i * 2}, {"exact", true}}));
    // With 8 zooms, 6 hides and 4 cuts already listed, this call and the trim below bring the
    // batch to 20.
    calls.push_back(call("speed_up_typing", {{"start", 5}, {"end", 6}}));
    // Every call edits the batch's recording, whatever id it names.
    calls.push_back(call("trim", {{"id", "Other"}, {"end", 9.8}}));
    ASSERT_EQ(calls.size(), 20u);

    Replacements writes(EditStore::location(take));
    // Taken before the server writes, as the baseline handed to deliverFolderChange below.
    const auto pending = editor.clock->pending();
    ServerProcess server(home.environment());
    const Reply reply = callTool(server, "batch", {{"id", "Batch"}, {"calls", calls}});
    ASSERT_FALSE(reply.failed) << reply.text;
    EXPECT_EQ(writes.count(), 1) << "the batch writes its recording's edits once";
    EXPECT_TRUE(editsText(other) == "{}") << "the other recording is untouched";

    editor::test::deliverFolderChange(*editor.clock, pending);
    EXPECT_EQ(model.zooms().size(), 8u);
    EXPECT_EQ(model.cursorHides().size(), 6u);
    // Four come from the cut calls and the fifth from trim, which cuts 9.80–10.00 s off the 10 s
    // take.
    EXPECT_EQ(model.cuts().size(), 5u);
    EXPECT_EQ(model.typingEdits().size(), 1u);
    model.undo();
    EXPECT_EQ(model.currentDocument(), before) << "one undo step takes the whole batch back";

    // The reply: one line per call, the final zoom runs, then the saved note.
    std::vector<std::string> lines;
    // The bound is <= so that text ending in a newline yields a last empty line; from can then
    // equal size(), which substr still accepts.
    for (std::size_t from = 0; from <= reply.text.size();) {
        const auto to = reply.text.find('\n', from);
        lines.push_back(reply.text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos)
            break;
        from = to + 1;
    }
    // 20 call lines plus three closing ones: zoom runs, the saved note and the cursor note.
    ASSERT_EQ(lines.size(), 23u) << reply.text;
    EXPECT_EQ(lines[0].rfind("1. add_zoom: Added zoom block ", 0), 0u) << lines[0];
    // Notes that belong to the batch as a whole must not be repeated in a single call's line.
    EXPECT_EQ(lines[0].find("In the edited video its run"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("Saved;"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("isn't polished"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[19].rfind("20. trim: Trimmed: cut 9.80\u201310.00 s (", 0), 0u) << lines[19];
    EXPECT_EQ(lines[20].rfind("Zoom runs in the edited video, final: 1 block (", 0), 0u) << lines[20];
    EXPECT_EQ(lines[21], "Saved as one change; if the project is open in Quellcast it updates there, and Ctrl+Z undoes it all.");
    EXPECT_EQ(lines[22], "The cursor isn't polished yet: once the cuts and blocks are set, run polish for a demo-clean cursor.");
}

TEST_F(Batch, AnyFailureSavesNothingAndNamesTheCall)
{
    ServerProcess server(home.environment());
    const std::string before = editsText(take);
    const json good = call("add_zoom", {{"start", 1}, {"end", 2}});
    json sixtyOne = json::array();
    for (int i = 0; i < 61; ++i)
        sixtyOne.push_back(call("remove_zoom", {{"zoom_id", "all"}}));
    // Parentheses pick the iterator-range constructor, which copies all but the last of the 61
    // calls; braces would be taken as an initializer list.
    const json sixty(sixtyOne.begin(), sixtyOne.end() - 1);

    struct Case {
        json arguments;
        std::string sentence;
    };
    // Every case goes to the same server and take. Several begin with the same 1–2 s zoom, so had
    // an earlier failure saved it, the last case would stop at call 1 for overlap instead of call
    // 3.
    const std::vector<Case> cases{
        {{{"id", "Batch"}, {"calls", json::array()}}, "Give calls."},
        {{{"id", "Batch"}, {"calls", json::array({good, 3})}}, "Give calls."},
        {{{"id", "Batch"}}, "Give calls."},
        {{{"id", "Batch"}, {"calls", sixtyOne}}, "At most 60 calls in a batch."},
        {{{"id", "Batch"}, {"calls", json::array({good, call("export", json::object())})}},
         "Call 2: export can't run in a batch (editing tools only). Nothing was saved."},
        {{{"id", "Batch"}, {"calls", json::array({good, call("batch", json::object())})}},
         "Call 2: batch can't run in a batch (editing tools only). Nothing was saved."},
        {{{"id", "Batch"}, {"calls", json::array({json{{"arguments", json::object()}}})}},
         "Call 1: no tool can't run in a batch (editing tools only). Nothing was saved."},
        {{{"id", "Batch"},
          {"calls", json::array({good, call("cut", {{"start", 3}, {"end", 4}, {"exact", true}}),
                                 call("add_zoom", {{"start", 1.5}, {"end", 3}}), good, good})}},
         "Call 3 (add_zoom) failed: That overlaps the zoom block at 1.00\u20132.00 s. Change or remove that one first. "
         "Nothing was saved."},
    };
    for (const Case& c : cases) {
        const Reply reply = callTool(server, "batch", c.arguments);
        EXPECT_TRUE(reply.failed) << c.arguments.dump();
        EXPECT_EQ(reply.text, c.sentence);
    }
    EXPECT_EQ(editsText(take), before) << "byte for byte";

    // Sixty calls run; ones that change nothing still end with one save of the same document.
    const Reply most = callTool(server, "batch", {{"id", "Batch"}, {"calls", sixty}});
    // "Removed all 0" also shows that the zooms from the failed batches did not stay behind in the
    // server.
    EXPECT_FALSE(most.failed) << most.text;
    EXPECT_NE(most.text.find("60. remove_zoom: Removed all 0 zoom blocks.\nZoom runs: none.\nSaved as one change"),
              std::string::npos) << most.text;
}

TEST_F(Batch, SettingsAndPointerToolsRunAsOneChange)
{
    ServerProcess server(home.environment());
    // A pointer tool that only reads is refused too, even as the sole call.
    Reply reply = callTool(server, "batch", {{"id", "Batch"}, {"calls", json::array({call("get_cursor_path", json::object())})}});
    EXPECT_EQ(reply.text, "Call 1: get_cursor_path can't run in a batch (editing tools only). Nothing was saved.");

    reply = callTool(server, "batch",
                     {{"id", "Batch"},
                      {"calls", json::array({call("set_canvas", {{"padding", 0.1}}), call("set_sound", {{"key_sounds", true}}),
                                             call("set_cursor", {{"size", 3}}),
                                             call("add_cursor_gesture", {{"time", 4}, {"x", 0.5}, {"y", 0.5}}),
                                             call("polish", json::object())})}});
    ASSERT_FALSE(reply.failed) << reply.text;
    const EditDocument document = editsOf(take);
    EXPECT_EQ(document.canvas.padding, 0.1);
    EXPECT_TRUE(document.audio.keySounds);
    EXPECT_EQ(document.settings.size, 3);
    // Checked first because two unset values could compare equal and let the next line pass
    // without a path.
    ASSERT_TRUE(document.cursorKeyframes);
    EXPECT_EQ(document.cursorKeyframes, document.polishedPath);
}

TEST(FileKeeper, PutsBackAFileAFailedBatchRewroteAndRemovesOneItMade)
{
    TempDir dir;
    const auto kept = dir.path() / "transcript.cast";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // keeper is made.
    std::ofstream(kept) << "first";
    const auto made = dir.path() / "new.cast";
    // The keepers must be made at this point, when one file exists and the other doesn't: that
    // difference decides whether restore() puts back the old text or removes the file.
    const agent::FileKeeper keepKept(kept), keepMade(made);
    std::ofstream(kept, std::ios::trunc) << "second";
    std::ofstream(made) << "new";
    keepKept.restore();
    keepMade.restore();
    EXPECT_EQ(editor::test::fileText(kept), "first");
    EXPECT_FALSE(std::filesystem::exists(made));
}

} // namespace
} // namespace qc::test
