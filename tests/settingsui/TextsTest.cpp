// The texts and choices of the settings window that need no window.

#include "SettingsHome.h"

#include "settingsui/AgentSnippets.h"
#include "settingsui/FolderChoice.h"
#include "settingsui/FolderSize.h"
#include "settingsui/RecordingPreview.h"
#include "settingsui/RecordingsList.h"
#include "settingsui/SettingsTab.h"
#include "settingsui/TextFormats.h"

#include "../support/EventLoop.h"

#include <gtest/gtest.h>

namespace qc::test {
namespace {

namespace fs = std::filesystem;
using namespace settingsui;

TEST(SettingsTexts, HomeIsShortenedOnlyForItselfAndWhatLiesInside)
{
    struct Case {
        const char* folder;
        const char* shown;
    };
    // The dots are resolved before comparing, so /home/bob/./Videos/../Films becomes ~/Films. The
    // match is by whole folder names: /home/bobby begins with the same letters as /home/bob but
    // lies outside it, and the parent /home is left alone.
    for (const Case& c : {Case{"/home/bob", "~"}, Case{"/home/bob/Videos/Quellcast", "~/Videos/Quellcast"},
                          Case{"/home/bob/./Videos/../Films", "~/Films"}, Case{"/home/bobby/Videos", "/home/bobby/Videos"},
                          Case{"/home", "/home"}, Case{"/media/bob/Disk/Takes", "/media/bob/Disk/Takes"}})
        EXPECT_EQ(displayPath(c.folder, "/home/bob").toStdString(), c.shown) << c.folder;
}

TEST(SettingsTexts, ByHandSettingsQuoteAnyPath)
{
    const std::string plain = "/opt/quellcast/bin/quellcast";
    EXPECT_EQ(snippet(ManualFormat::json, plain).toStdString(),
              "{\n  \"mcpServers\": {\n    \"quellcast\": {\n      \"command\": \"/opt/quellcast/bin/quellcast\",\n"
              "      \"args\": [\"--mcp\"]\n    }\n  }\n}");
    EXPECT_EQ(snippet(ManualFormat::toml, plain).toStdString(),
              "[mcp_servers.quellcast]\ncommand = \"/opt/quellcast/bin/quellcast\"\nargs = [\"--mcp\"]");
    // Nothing can be escaped inside single quotes in a shell, so the apostrophe closes the string,
    // follows as \' and opens a new one.
    EXPECT_EQ(snippet(ManualFormat::terminal, "/opt/it's/quellcast").toStdString(),
              "claude mcp add --scope user quellcast -- '/opt/it'\\''s/quellcast' --mcp");
    // Backslashes are doubled before quotes are escaped, so the added ones stay single.
    const std::string odd = "/opt/a\"b\\c/quellcast";
    // JSON and TOML basic strings escape these two characters alike, so one expected text serves
    // both: a"b\c becomes a\"b\\c.
    for (ManualFormat format : {ManualFormat::json, ManualFormat::toml})
        EXPECT_NE(snippet(format, odd).toStdString().find("\"/opt/a\\\"b\\\\c/quellcast\""), std::string::npos);
}

TEST(SettingsTexts, TabsAreKeptByTheirTags)
{
    // Covers each tab in allTabs, so a tab added there needs a tag of its own that leads back to
    // it.
    for (Tab tab : allTabs)
        EXPECT_EQ(tabFromTag(tabTag(tab)), tab);
    // The tag is not the tab's name, so a tag that has been stored depends on this exact word.
    EXPECT_EQ(tabTag(Tab::agents), "claude");
    // An empty or unknown tag opens the recordings. The second case shows that a title in words is
    // not taken for a tag.
    EXPECT_EQ(tabFromTag(""), Tab::recordings);
    EXPECT_EQ(tabFromTag("AI Agents"), Tab::recordings);
}

TEST(SettingsTexts, ThumbnailTimeAndFolderSizeWithCancellation)
{
    // Half the length, but at most one second: 1.2 gives 0.6, while 600 would give 300 and is held
    // at 1.0. An unknown length gives the start.
    EXPECT_DOUBLE_EQ(thumbnailTime(1.2), 0.6);
    EXPECT_DOUBLE_EQ(thumbnailTime(600), 1.0);
    EXPECT_DOUBLE_EQ(thumbnailTime(std::nullopt), 0.0);

    TempDir temp;
    // 20000 and 5000 bytes make the 25000 expected below as a lower bound. Missing either the
    // hidden file or the nested one falls short of it.
    writeFile(temp / "a/.hidden", std::string(20000, 'x'));
    writeFile(temp / "a/b/c.bin", std::string(5000, 'y'));
    const auto size = folderSize(temp / "a");
    ASSERT_TRUE(size);
    EXPECT_GE(*size, 25000) << "hidden files and nested folders count";
    // A missing folder counts as zero bytes, which is a result. No value at all is kept for a walk
    // that was stopped.
    EXPECT_EQ(folderSize(temp / "missing"), 0);
    std::atomic<bool> stop{true};
    EXPECT_EQ(folderSize(temp / "a", &stop), std::nullopt) << "a stopped walk gives nothing";
}

// A listing whose Trash refuses some folders.
class RefusingSource : public RecordingsSource {
public:
    std::vector<Recording> allRecordings() override { return listed; }
    std::set<fs::path> busyFolders() const override { return {}; }
    // Returns just the folders that were moved, in the order asked for, and drops them from the
    // listing so that a later allRecordings() agrees.
    std::vector<fs::path> moveToTrash(const std::vector<fs::path>& folders) override
    {
        std::vector<fs::path> moved;
        for (const auto& folder : folders)
            if (folder != refused) {
                moved.push_back(folder);
                std::erase_if(listed, [&](const Recording& r) { return r.folder == folder; });
            }
        return moved;
    }
    bool idle() const override { return true; }
    void open(const fs::path&) override {}

    std::vector<Recording> listed;
    fs::path refused;
};

TEST(SettingsTexts, FreedSpaceCountsOnlyWhatTheTrashTook)
{
    TempDir temp;
    // The sizes are ten times apart, so counting the refused folder as freed would change the text
    // of the message.
    writeFile(temp / "A.quellcast/screen.mov", std::string(40000, 'a'));
    writeFile(temp / "B.quellcast/screen.mov", std::string(400000, 'b'));
    RefusingSource source;
    source.listed = {{temp / "A.quellcast", 2}, {temp / "B.quellcast", 1}};
    source.refused = temp / "B.quellcast";
    RecordingsList list(source);
    list.reload();
    // The sizes are not expected straight after reload(), so the event loop runs until both are
    // there. They are dereferenced below, hence the assertion.
    ASSERT_TRUE(waitUntil([&] { return list.size(temp / "A.quellcast") && list.size(temp / "B.quellcast"); }));
    // Copied out before trash(), after which the list need not know this folder any more.
    const auto movedSize = *list.size(temp / "A.quellcast");
    list.setSelection({temp / "A.quellcast", temp / "B.quellcast"});
    EXPECT_EQ(list.confirmationTitle(), "Move 2 recordings to the Trash?");
    list.trash();
    EXPECT_EQ(list.message()->toStdString(),
              "moved 1 to the Trash, " + byteCount(movedSize).toStdString() +
                  " freed; 1 couldn't be moved and stays where it is");
    // The refused recording stays in the list, and the moved one is gone without the test calling
    // reload() again.
    EXPECT_EQ(list.recordings().size(), 1u);
}

} // namespace
} // namespace qc::test
