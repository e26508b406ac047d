// Where handed-in folders and files go, and the main window's name field.
#include "../../session/model/Fakes.h"

#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/RecordingWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include "services/updates/AppUpdater.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <fstream>

namespace qc::shell {
namespace {

namespace fs = std::filesystem;

// Checks where folders, files and links handed to the delegate end up, and what the resulting
// windows offer. The helper writes a folder with two one-byte files, enough to be opened as a
// recording but not to be edited, so its windows show a problem text in place of an editor. Each
// test gets its own folder, model and delegate, feeds paths in through open or openArguments, and
// reads back the window list and the model's error. The updater is shared by the whole process, so
// its test looks at the off state before starting it.
fs::path makeRecording(const fs::path& folder)
{
    fs::create_directories(folder);
    for (const char* file : {"screen.mov", "cursor.cast"})
        std::ofstream(folder / file) << "x";
    return folder;
}

class Opening : public ::testing::Test {
protected:
    static AppEngines engines()
    {
        auto made = AppEngines::forDesktop();
        made.globalShortcuts = false;
        return made;
    }
    // Declaration order matters: the model is built from the windows, the delegate from the model,
    // and the folder outlives them all.
    test::TempDir dir;
    test::FakeWindows windows;
    AppModel model{engines(), windows};
    AppDelegate delegate{model};
};

TEST_F(Opening, ARecordingOpensInOneWindowOnly)
{
    const auto demo = makeRecording(dir / "Demo.quellcast");
    delegate.openArguments({QString::fromStdString(demo.string())}, "/");
    // A file inside the package opens the package; a second request brings the same window.
    delegate.openArguments({QString::fromStdString((demo / "screen.mov").string())}, "/");
    // The trailing dot spells the same folder differently, so matching on the raw path would open
    // a second window.
    delegate.open(demo / "." );
    ASSERT_EQ(delegate.windows().size(), 1u);
    EXPECT_EQ(delegate.windows()[0]->folder(), demo);
    EXPECT_EQ(delegate.windows()[0]->windowTitle(), QStringLiteral("Demo \u2014 Quellcast"));
    EXPECT_EQ(model.sessions().size(), 1u);
    EXPECT_FALSE(model.error());

    const auto other = makeRecording(dir / "Other.quellcast");
    // A relative argument is resolved against the second parameter, here giving Other.quellcast
    // inside the temporary folder. The earlier calls can pass "/" because their paths are
    // absolute.
    delegate.openArguments({QStringLiteral("Other.quellcast")}, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(delegate.windows().size(), 2u);
}

TEST_F(Opening, AFolderThatIsNoRecordingSaysSo)
{
    fs::create_directories(dir / "Holiday");
    // The link after the folder must not wipe out the error that the folder caused.
    delegate.openArguments({QString::fromStdString((dir / "Holiday").string()), QStringLiteral("quellcast://stop")}, "/");
    EXPECT_TRUE(delegate.windows().empty());
    EXPECT_EQ(model.error(), "\u201cHoliday\u201d isn't a Quellcast recording.");

    // Links alone never set that sentence, even when they are refused.
    model.setError(std::nullopt);
    // The error was cleared just before, so one found afterwards could only come from these links.
    delegate.openArguments({QStringLiteral("quellcast://record?x=1"), QStringLiteral("quellcast://setup-status")}, "/");
    EXPECT_FALSE(model.error());
}

TEST_F(Opening, TheWindowRenamesItsRecording)
{
    makeRecording(dir / "Demo.quellcast");
    makeRecording(dir / "Taken.quellcast");
    delegate.open(dir / "Demo.quellcast");
    ASSERT_EQ(delegate.windows().size(), 1u);
    auto* window = delegate.windows()[0];
    // These recordings have no readable pointer record, so the window says so instead of editing.
    EXPECT_EQ(window->editor(), nullptr);
    EXPECT_FALSE(window->problem()->text().isEmpty());

    // A returned value means the rename was refused, here because Taken.quellcast exists; an empty
    // result means success. After a refusal the window keeps its old folder.
    EXPECT_TRUE(window->rename("Taken").has_value());
    EXPECT_EQ(window->folder(), dir / "Demo.quellcast");

    EXPECT_FALSE(window->rename("Launch").has_value());
    EXPECT_EQ(window->folder(), dir / "Launch.quellcast");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Launch \u2014 Quellcast"));
    EXPECT_TRUE(fs::exists(dir / "Launch.quellcast" / "cursor.cast"));
    // The busy set must follow the rename: it holds the new folder alone, with no entry left for
    // the old name.
    EXPECT_EQ(delegate.busyFolders(), (std::set<fs::path>{dir / "Launch.quellcast"}));
}

TEST_F(Opening, BuildsThatCheckForUpdatesOfferTheCheckInTheHelpMenu)
{
    // Searches every menu below the window and matches the exact text, including the single
    // ellipsis character; null means no such item.
    const auto findCheck = [](QWidget& window) -> QAction* {
        for (auto* menu : window.findChildren<QMenu*>())
            for (auto* action : menu->actions())
                if (action->text() == QStringLiteral("Check for Updates…"))
                    return action;
        return nullptr;
    };
    delegate.open(makeRecording(dir / "Before.quellcast"));
    ASSERT_EQ(delegate.windows().size(), 1u);
    EXPECT_EQ(findCheck(*delegate.windows()[0]), nullptr) << "no item while the updater is off";

    updates::UpdateSettings settings;
    settings.enabled = true;
    // The .invalid domain is reserved and never resolves, so the started updater reaches no real
    // feed.
    settings.feed = "https://updates.invalid/feed.json";
    settings.publicKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    updates::AppUpdater::shared().start(settings);
    ASSERT_TRUE(updates::AppUpdater::shared().running());
    // The item is looked for in a window opened after the start; the first window was opened while
    // the updater was off.
    delegate.open(makeRecording(dir / "After.quellcast"));
    ASSERT_EQ(delegate.windows().size(), 2u);
    QAction* check = findCheck(*delegate.windows()[1]);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isEnabled());
}

} // namespace
} // namespace qc::shell
