// What the application does when a window's export ends: an update held back while it ran is
// handed over, the crash trail says how it ended, and a failed export is reported.
#include "../../session/model/Fakes.h"

#include "editor/model/EditorModel.h"
#include "fixtures/FixturePackage.h"
#include "media/export/ExportFormat.h"
#include "platform/settings/SettingsStore.h"
#include "services/crash/CrashReporter.h"
#include "services/updates/AppUpdater.h"
#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/RecordingWindow.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace qc::shell {
namespace {

namespace fs = std::filesystem;

// Runs H.264 exports in a window over a generated recording and checks what follows each ending:
// the held update is offered, or a crash report is written. SetUp clears old reports, opens the
// package and points the shared updater's hooks at this fixture, and the tests then read the
// offered list and the pending report files. The updater and the settings store outlive a single
// test, so TearDown has to undo what SetUp changed in them.
class ExportWatch : public ::testing::Test {
protected:
    static AppEngines engines()
    {
        auto made = AppEngines::forDesktop();
        made.globalShortcuts = false;
        return made;
    }

    void SetUp() override
    {
        SettingsStore::application().setValue("crashReports", "always");
        // Reports left by an earlier run would spoil the exact counts the tests make: none after a
        // finished export, one after a failed one.
        for (const auto& file : crash::CrashReporter::pendingFiles())
            fs::remove(file);
        auto package = fixtures::makeFixturePackage(dir.path());
        ASSERT_TRUE(package) << package.error();
        delegate.open(package->folder);
        ASSERT_EQ(delegate.windows().size(), 1u);
        window = delegate.windows()[0];
        ASSERT_NE(window->editor(), nullptr) << window->problem()->text().toStdString();

        auto& updater = updates::AppUpdater::shared();
        // Both hooks capture this fixture while the updater is shared by the process, so they must
        // not stay set once the fixture is gone.
        updater.busy = [this] { return model.isBusy(); };
        updater.offer = [this](const fs::path& package, const std::string& version) {
            offered.push_back(package.filename().string() + " " + version);
        };
    }

    void TearDown() override
    {
        updates::AppUpdater::shared().busy = nullptr;
        updates::AppUpdater::shared().offer = nullptr;
        SettingsStore::application().setValue("crashReports", "ask");
    }

    // True means only that the export started and ended within 120 seconds. A failed export
    // returns true as well, so callers check the outcome themselves.
    bool exportTo(const fs::path& target)
    {
        if (!window->editor()->startExport(target, media::ExportFormat::h264))
            return false;
        return test::waitUntil([&] { return !window->isExporting(); }, 120);
    }

    // Members are destroyed in reverse order: the delegate goes before the model it refers to, and
    // the folder goes last.
    test::TempDir dir;
    test::FakeWindows windows;
    AppModel model{engines(), windows};
    AppDelegate delegate{model};
    RecordingWindow* window = nullptr;
    std::vector<std::string> offered;
};

TEST_F(ExportWatch, AnUpdateFoundDuringAnExportIsHandedOverWhenItEnds)
{
    ASSERT_TRUE(window->editor()->startExport(dir / "Out.mp4", media::ExportFormat::h264));
    EXPECT_TRUE(window->isExporting());
    EXPECT_TRUE(model.isBusy()) << "an export keeps the application busy for updates";
    // Nothing is installed here: the offer hook only notes the file name and version, so the
    // package need not exist.
    updates::AppUpdater::shared().installWhenFree("/cache/quellcast-9.0.deb", "9.0");
    EXPECT_TRUE(offered.empty());

    ASSERT_TRUE(test::waitUntil([&] { return !window->isExporting(); }, 120));
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(offered, std::vector<std::string>{"quellcast-9.0.deb 9.0"});
    EXPECT_TRUE(fs::exists(dir / "Out.mp4"));
    EXPECT_TRUE(crash::CrashReporter::pendingFiles().empty()) << "a finished export is no failure";
}

TEST_F(ExportWatch, AFailedExportIsReportedWithTheTrailOfExportsBeforeIt)
{
    ASSERT_TRUE(exportTo(dir / "Out.mp4"));
    // The missing parent folder makes the export fail after it has started, which is why exportTo
    // still returns true.
    ASSERT_TRUE(exportTo(dir / "No such folder" / "Out.mp4"));
    EXPECT_TRUE(window->editor()->editor()->status()->starts_with("Export failed: "));

    const auto pending = crash::CrashReporter::pendingFiles();
    ASSERT_EQ(pending.size(), 1u);
    const auto event = nlohmann::json::parse(std::ifstream(pending.front()));
    EXPECT_EQ(event["tags"]["failure"], "export h264");
    EXPECT_EQ(event["exception"]["values"][0]["value"], "ExportError 0");
    std::vector<std::string> trail;
    for (const auto& crumb : event["breadcrumbs"]["values"])
        trail.push_back(crumb["message"]);
    ASSERT_GE(trail.size(), 2u);
    // Only the last two crumbs are compared, as the trail may begin with earlier ones. The size
    // check above keeps end() - 2 within the vector.
    EXPECT_EQ(std::vector<std::string>(trail.end() - 2, trail.end()),
              (std::vector<std::string>{"export finished: h264", "export failed: h264"}));
}

} // namespace
} // namespace qc::shell
