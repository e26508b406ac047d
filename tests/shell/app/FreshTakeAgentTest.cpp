// A fresh take with no clicks, keys or pauses, opened by the real executable as a person opens
// it, is edited by the agent server (the same executable, a child on pipes) while its window is
// open: the window's first edits are in the recording's folder, so the tools take them. And what
// a killed speech model download left goes when the application starts.
#include "RunningApp.h"

#include "base/folders/StandardLocations.h"

#include "agent/client/ServerProcess.h"
#include "fixtures/FixturePackage.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/ReadFile.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qc::test::logHas;
using qc::test::logText;
using qc::test::waitUntil;
using json = nlohmann::json;

std::map<std::string, std::string> thisEnvironment()
{
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            environment[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return environment;
}

TEST(FreshTake, TheAgentEditsATakeOpenInItsWindowFromTheStart)
{
    qc::fixtures::FixtureSpec spec;
    spec.name = "Fresh";
    spec.duration = 6;
    spec.width = 320;
    spec.height = 180;
    spec.fps = 15;
    fs::create_directories(qc::RecordingsFolder::standard());
    auto made = qc::fixtures::makeFixturePackage(qc::RecordingsFolder::standard(), spec);
    ASSERT_TRUE(made) << made.error();
    const fs::path package = made->folder;
    const fs::path edits = package / "edits.cast";
    ASSERT_FALSE(fs::exists(edits));

    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {QString::fromStdString(package.string())});
    ASSERT_TRUE(app.waitForStarted(30000));
    struct Ending {
        QProcess& app;
        fs::path package;
        ~Ending()
        {
            if (app.state() != QProcess::NotRunning) {
                app.terminate();
                if (!app.waitForFinished(30000)) {
                    app.kill();
                    app.waitForFinished(30000);
                }
            }
            std::error_code error;
            fs::remove(qc::test::logFile(), error);
            fs::remove_all(package, error);
        }
    } ending{app, package};
    ASSERT_TRUE(logHas("editor: Fresh showed its first frame", 120)) << logText();
    // Nothing was edited by hand: the window's own first edits reach the folder.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(edits); }, 60)) << "opening left the recording without its edits";
    const auto first = qc::files::readFile(edits);
    ASSERT_TRUE(first);
    ASSERT_TRUE(qc::EditDocument::decode(*first));

    qc::test::ServerProcess server(thisEnvironment());
    server.call(1, "add_zoom", {{"id", "Fresh"}, {"start", 1}, {"end", 2.5}});
    const json zoomed = server.awaitResponse(1, std::chrono::minutes(2));
    EXPECT_FALSE(qc::test::isToolError(zoomed)) << zoomed.dump();
    server.call(2, "trim", {{"id", "Fresh"}, {"end", 5}});
    const json trimmed = server.awaitResponse(2, std::chrono::minutes(2));
    EXPECT_FALSE(qc::test::isToolError(trimmed)) << trimmed.dump();
    EXPECT_EQ(qc::test::firstText(zoomed).find("Open this recording"), std::string::npos);

    const auto after = qc::files::readFile(edits);
    ASSERT_TRUE(after);
    const auto document = qc::EditDocument::decode(*after);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->zooms.size(), 1u) << *after;
    EXPECT_NEAR(document->zooms[0].start, 1, 1e-6);
    // The open window takes the agent's edits in, as it takes any change made outside it.
    EXPECT_TRUE(logHas("edits reloaded from disk (external change)", 60)) << logText();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
}

// Started, the application clears the models folder of what a download killed part-way left,
// before any transcription asks for a model; another program's file of the same ending stays.
TEST(FreshTake, ADownloadLeftByAKilledApplicationGoesWhenTheNextStarts)
{
    const fs::path models = qc::files::applicationSupportFolder() / "Models";
    fs::create_directories(models);
    const fs::path staged = models / "quellcast-parakeet-9D2C7E1A-3B4C-4D5E-8F60-718293A4B5C6.part";
    std::ofstream(staged) << std::string(1 << 20, 'p');
    std::ofstream(models / "notes.part") << "mine";
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {});
    ASSERT_TRUE(app.waitForStarted(30000));
    const bool started = logHas("app: started", 120);
    const bool removed = logHas("speech models: removed " + staged.filename().string(), 60);
    app.terminate();
    if (!app.waitForFinished(30000)) {
        app.kill();
        app.waitForFinished(30000);
    }
    EXPECT_TRUE(started && removed) << logText();
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_TRUE(fs::exists(models / "notes.part"));
    std::error_code error;
    fs::remove(models / "notes.part", error);
    fs::remove(qc::test::logFile(), error);
}

} // namespace
