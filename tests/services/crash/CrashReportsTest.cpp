/*
 * Tests crash reporting from scrubbing and envelope building up to real crashes and uploads. A
 * crash would end the test run, so it happens in a child process: the same test binary started
 * again, filtered to a test that skips itself unless an environment variable is set. The
 * CrashReports fixture keeps home and settings folders in a temporary folder. Events pass through
 * the reporter into pending files, and from there, depending on the mode or the answer to its
 * question, to a local server or to deletion.
 */
#include "LocalServer.h"

#include "services/crash/CrashReporter.h"
#include "services/crash/SelfTests.h"
#include "services/crash/CrashScrub.h"
#include "services/crash/CrashSignals.h"
#include "base/log/Log.h"
#include "platform/files/ReadFile.h"
#include "base/folders/StandardLocations.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qc::crash {
namespace {

namespace fs = std::filesystem;

// The smallest event these tests need. Each call takes a new id, which matters because a pending
// report is named by its id; the value is the text in which scrubbing can be seen.
nlohmann::json event(const std::string& level, const std::string& value = "")
{
    return {{"event_id", newEventId()}, {"level", level}, {"exception", {{"values", {{{"type", "T"}, {"value", value}}}}}}};
}

TEST(CrashScrub, PersonalPathsAndRecordingNamesLeaveNoTrace)
{
    // This home lies under neither /home nor /Users, so the first case shows that HOME itself is
    // replaced.
    test::ScopedEnv home("HOME", "/srv/people/ann");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/srv/people/ann/Videos/a.mov", "~/Videos/a.mov"},
        {"open /Users/bob/x and /home/carol/y", "open ~/x and ~/y"},
        {"/root/.config/q.json", "~/.config/q.json"},
        {"/rootless/file", "/rootless/file"},
        {"/media/disk/Quellcast/My Demo.quellcast/screen.mov", "/media/disk/Quellcast/<recording>/screen.mov"},
        {"\"/tmp/Old.ferrowind\" missing", "\"/tmp/<recording>\" missing"},
        {"/tmp/Talk.quellcast", "/tmp/<recording>"},
        {"My Demo.quellcast failed", "My Demo.quellcast failed"}, // no "/": left alone
    };
    // The cases pin the limits of a match. "/rootless" stays because "/root" has to be a whole
    // path component. A recording name goes from the slash before it to the end of its extension,
    // spaces included, so "My Demo.quellcast" vanishes whole.
    for (const auto& c : cases)
        EXPECT_EQ(scrub(std::string_view(c.in)), c.out) << c.in;

    // Only string values are scrubbed, here inside an array and an object within it. The object
    // key "/home/x/key" and the number 1 come through unchanged.
    const nlohmann::json nested = {{"/home/x/key", {1, "/home/dan/a", {{"b", "/Users/e/f.quellcast"}}}}};
    EXPECT_EQ(scrub(nested), nlohmann::json({{"/home/x/key", {1, "~/a", {{"b", "~/<recording>"}}}}}));
}

TEST(CrashService, ClientKeysAndTheEnvelope)
{
    // Each refused text breaks one rule: capitals in the key, a key shorter than 32 digits, a
    // project that is not a number, a scheme other than http or https.
    EXPECT_FALSE(Dsn::parse("https://ABCDEF0123456789abcdef0123456789@host/1"));
    EXPECT_FALSE(Dsn::parse("https://abc@host/1"));
    EXPECT_FALSE(Dsn::parse("https://0123456789abcdef0123456789abcdef@host/x"));
    EXPECT_FALSE(Dsn::parse("ftp://0123456789abcdef0123456789abcdef@host/1"));
    auto dsn = Dsn::parse("https://0123456789abcdef0123456789abcdef@o1.ingest.example:8443/42");
    ASSERT_TRUE(dsn);
    EXPECT_EQ(envelopeUrl(*dsn, false), "https://o1.ingest.example:8443/api/42/envelope/");
    EXPECT_EQ(envelopeUrl(*dsn, true), "https://127.0.0.1:9/api/42/envelope/");
    // The length counts bytes, not characters: the payload has 9 characters, but "é" takes two
    // bytes in UTF-8, which gives 10.
    EXPECT_EQ(envelope("ab", *dsn, "2026-01-02T03:04:05Z", "{\"x\":\"é\"}"),
              "{\"event_id\":\"ab\",\"dsn\":\"" + dsn->text
                  + "\",\"sent_at\":\"2026-01-02T03:04:05Z\"}\n{\"type\":\"event\",\"length\":10}\n{\"x\":\"é\"}\n");
    // Unlike the client key, an event id may hold capitals. It becomes a file name in the pending
    // folder, so text with slashes or dots must not pass as one.
    EXPECT_TRUE(isEventId("0123456789abcdef0123456789ABCDEF"));
    EXPECT_FALSE(isEventId("../../etc/passwd"));
}

// Runs in a child process started by the crash tests: crashes the way it is told to.
TEST(CrashChild, Crash)
{
    const char* how = std::getenv("QC_CRASH_CHILD");
    if (!how)
        GTEST_SKIP() << "only run as a crashing child";
    installCrashHandlers(std::getenv("QC_CRASH_FOLDER"), "release quellcast@9.9\nenvironment beta\n");
    if (std::string(how) == "exception")
        throw std::runtime_error("could not open /home/alice/Videos/Quellcast/Launch.quellcast/screen.mov");
    std::raise(SIGSEGV);
}

// Members are built in the order they are declared, so the four variables are redirected before
// the reporter is constructed. The temporary folder they point into comes first and is therefore
// destroyed last.
class CrashReports : public ::testing::Test {
protected:
    test::TempDir temp;
    test::ScopedEnv home{"HOME", (temp / "home").string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (temp / "config").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (temp / "data").string()};
    test::ScopedEnv state{"XDG_STATE_HOME", (temp / "state").string()};
    CrashReporter reporter;

    CrashReports() { fs::create_directories(CrashReporter::pendingFolder()); }

    // Points the client key setting at the given server, with project 7, so uploads arrive at
    // /api/7/envelope/. The server picks its own port, so this has to be called again for each new
    // server.
    void useServer(const test::LocalServer& server)
    {
        SettingsStore::application().set(
            dsnSetting, "http://0123456789abcdef0123456789abcdef@127.0.0.1:" + std::to_string(server.port()) + "/7");
    }
    // Flushes first so that lines logged so far are in the file. A log that cannot be read gives
    // an empty string, which lets a polling test simply try again.
    std::string log()
    {
        Log::flush();
        return files::readFile(files::logsFolder() / "Quellcast.log").value_or("");
    }
    // Checks `settled` up to 200 times, 25 ms apart, so it gives up after about 5 seconds. It does
    // not report giving up; the test has to check the outcome itself afterwards.
    void waitForUploads()
    {
        // The uploads of the last sendPending; the reporter hands their future to nobody, so
        // wait for the folder to settle instead.
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (settled())
                return;
        }
    }
    // Each test sets its own condition before waiting. Those conditions capture locals of the test
    // by reference, so they must not be called once the test body has ended.
    std::function<bool()> settled = [] { return true; };
};

TEST(SelfTests, OnlyExactSwitchesOfABetaBuildCountEachOnce)
{
    using Tests = std::vector<SelfTest>;
    // The answer has its own order: the crash is asked for first but comes last, since nothing
    // could run after it. The doubled --test-error counts once.
    const QStringList all{"--test-crash", "--test-hang", "--test-error", "--test-error"};
    EXPECT_EQ(selfTestsAsked(all, true), (Tests{SelfTest::error, SelfTest::hang, SelfTest::crash}));
    EXPECT_EQ(selfTestsAsked(all, false), Tests{}) << "ordinary builds ignore them";
    // A value, capitals, a single dash or no dash at all each make a switch unknown.
    EXPECT_EQ(selfTestsAsked({"--test-crash=1", "--TEST-ERROR", "-test-hang", "test-error"}, true), Tests{});
}

TEST(SelfTestChild, Crash)
{
    if (!std::getenv("QC_SELF_TEST_CHILD"))
        GTEST_SKIP() << "only run as a crashing child";
    runSelfTest(SelfTest::crash);
}

TEST_F(CrashReports, ACrashedRunLeavesAScrubbedFatalReport)
{
    // The reporter makes the folder itself here, as on a first crash.
    fs::remove_all(CrashReporter::pendingFolder());
    // Covers both ways to die, a raised signal and an uncaught exception. Each run gets its own
    // folder, so that finding exactly one crash file there proves that this run wrote it.
    for (const char* how : {"signal", "exception"}) {
        SCOPED_TRACE(how);
        const fs::path folder = temp / how;
        fs::create_directories(folder);
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QC_CRASH_CHILD", how);
        environment.insert("QC_CRASH_FOLDER", QString::fromStdString(folder.string()));
        child.setProcessEnvironment(environment);
        // The link leads to the running test binary, so the child is this same program. Without
        // --gtest_catch_exceptions=0, GoogleTest would catch the throw and report a failed test,
        // and the process would end normally.
        child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                    {"--gtest_filter=CrashChild.Crash", "--gtest_catch_exceptions=0"});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        std::vector<fs::path> crashes;
        for (const auto& entry : fs::directory_iterator(folder))
            crashes.push_back(entry.path());
        ASSERT_EQ(crashes.size(), 1u);
        EXPECT_EQ(fs::status(crashes[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // The crash file is turned into an event here in the parent, after the crash, as the
        // crashed process can no longer do it.
        auto fatal = eventFromCrashFile(crashes[0]);
        ASSERT_TRUE(fatal);
        EXPECT_EQ((*fatal)["level"], "fatal");
        EXPECT_EQ((*fatal)["release"], "quellcast@9.9");
        EXPECT_GT((*fatal)["exception"]["values"][0]["stacktrace"]["frames"].size(), 2u);
        // The event is fatal, so it is kept as a pending file without asking. Each round adds one,
        // hence the two reports expected below.
        reporter.handle(*fatal);
    }
    const auto pending = CrashReporter::pendingFiles();
    ASSERT_EQ(pending.size(), 2u);
    // What the crash held, scrubbed or not, is the user's alone: the folder 0700, each report
    // 0600, named by its event id.
    EXPECT_EQ(fs::status(CrashReporter::pendingFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
    // Both reports are joined so that the checks for absent names cover the whole of each one, not
    // just its message.
    std::string all;
    for (const auto& file : pending) {
        // symlink_status looks at the entry itself, so a link to a file with the right permissions
        // would not do.
        EXPECT_EQ(fs::symlink_status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << file;
        EXPECT_EQ(file.extension(), ".json");
        EXPECT_EQ(file.stem().string().size(), 32u) << file;
        all += *files::readFile(file);
    }
    EXPECT_NE(all.find("\"type\":\"SIGSEGV\""), std::string::npos);
    EXPECT_NE(all.find("\"type\":\"std::runtime_error\""), std::string::npos);
    EXPECT_NE(all.find("could not open ~/Videos/Quellcast/<recording>/screen.mov"), std::string::npos);
    // The user name and the recording name both come from the path in the exception the child
    // threw.
    EXPECT_EQ(all.find("alice"), std::string::npos);
    EXPECT_EQ(all.find("Launch"), std::string::npos);
}

TEST_F(CrashReports, InAskModeOnlyFatalEventsAreKeptAndAtMostTwentyAreHandled)
{
    // Neither a reported error nor a hang is fatal, so both leave the folder empty.
    reporter.report("recording", "qc.take", 3);
    reporter.handle(event("error", "App hanging for at least 2000 ms."));
    EXPECT_TRUE(CrashReporter::pendingFiles().empty());
    for (int i = 0; i < 25; ++i)
        reporter.handle(event("fatal"));
    // The limit of 20 counts handled events, not stored files: the hang used one place, which
    // leaves 19 for the 25 fatal events. The reported error used none, or 18 would remain.
    EXPECT_EQ(CrashReporter::pendingFiles().size(), 19u); // the hang counted as well
}

TEST_F(CrashReports, TheSelfTestsReportAnErrorAndCrash)
{
    // Needed because in ask mode an error that is not fatal is dropped and there would be no file
    // to read.
    SettingsStore::application().set(modeSetting, Mode::always);
    // Taken before the self test runs, so the time in its error code can be equal or later but not
    // earlier.
    const auto before = QDateTime::currentSecsSinceEpoch();
    runSelfTest(SelfTest::error);
    const auto pending = CrashReporter::pendingFiles();
    ASSERT_EQ(pending.size(), 1u);
    const auto event = nlohmann::json::parse(*files::readFile(pending.front()));
    EXPECT_EQ(event["exception"]["values"][0]["type"], "QuellcastTest");
    // The value reads "QuellcastTest" followed by a space and the code, so cutting off that prefix
    // leaves the number.
    const std::string value = event["exception"]["values"][0]["value"];
    EXPECT_GE(std::stoll(value.substr(std::string("QuellcastTest ").size())), before) << "the code is the time";
    EXPECT_EQ(event["tags"]["failure"], "test error");
    EXPECT_EQ(event["breadcrumbs"]["values"].back()["message"], "test error requested");

    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QC_SELF_TEST_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()), {"--gtest_filter=SelfTestChild.Crash"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_NE(child.readAllStandardError().indexOf("Test crash (--test-crash)"), -1);
}

TEST_F(CrashReports, SendPostsTheEnvelopeAndRemovesTheReport)
{
    test::LocalServer server;
    useServer(server);
    // Added before the event is handled, as the stored report already has to contain it.
    reporter.addBreadcrumb("recording phase: recording");
    nlohmann::json fatal = event("fatal", "/home/zed/x");
    const std::string id = fatal["event_id"];
    reporter.handle(fatal);
    const fs::path file = CrashReporter::pendingFolder() / (id + ".json");
    // Read now, because a successful upload deletes the file. The request body is compared with
    // these bytes below.
    const std::string stored = *files::readFile(file);

    reporter.ask = [] { return Consent::send; };
    reporter.askAboutPendingReports();
    // The file disappears only once the upload has succeeded, so its absence is the sign to stop
    // waiting.
    settled = [&] { return !fs::exists(file); };
    waitForUploads();
    EXPECT_FALSE(fs::exists(file));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& [head, body] = requests[0];
    EXPECT_TRUE(head.starts_with("POST /api/7/envelope/ HTTP/1.1"));
    EXPECT_NE(head.find("Content-Type: application/x-sentry-envelope"), std::string::npos);
    EXPECT_NE(head.find("X-Sentry-Auth: Sentry sentry_version=7, sentry_key=0123456789abcdef0123456789abcdef, "
                        "sentry_client=quellcast/1.0"),
              std::string::npos);
    // The sending time differs from run to run, so the body is checked from its start up to that
    // time and from its end back, but not in between.
    const std::string header = "{\"event_id\":\"" + id + "\",\"dsn\":\"http://0123456789abcdef0123456789abcdef@127.0.0.1:"
        + std::to_string(server.port()) + "/7\",\"sent_at\":\"";
    EXPECT_TRUE(body.starts_with(header)) << body;
    // The stored bytes go out unchanged and their count is the announced length. Scrubbing has
    // therefore happened on storing, not on sending.
    EXPECT_TRUE(body.ends_with("\n{\"type\":\"event\",\"length\":" + std::to_string(stored.size()) + "}\n" + stored + "\n"));
    EXPECT_NE(stored.find("\"message\":\"recording phase: recording\""), std::string::npos);
    EXPECT_NE(stored.find("\"value\":\"~/x\""), std::string::npos);
}

TEST_F(CrashReports, DontSendDeletesReportsAndAFailedUploadKeepsThem)
{
    // A file that is not a report; deleting the reports must leave it in place.
    std::ofstream(CrashReporter::pendingFolder() / "notes.txt") << "mine";
    reporter.handle(event("fatal"));
    reporter.handle(event("fatal"));
    reporter.ask = [] { return Consent::dontSend; };
    reporter.askAboutPendingReports();
    EXPECT_TRUE(CrashReporter::pendingFiles().empty());
    EXPECT_TRUE(fs::exists(CrashReporter::pendingFolder() / "notes.txt"));

    test::LocalServer failing(500);
    useServer(failing);
    reporter.handle(event("fatal"));
    reporter.ask = [] { return Consent::alwaysSend; };
    reporter.askAboutPendingReports();
    // After a failed upload the report stays, so its file cannot show that the attempt is over.
    // The log line does.
    settled = [&] { return log().find("crash report not sent: status 500") != std::string::npos; };
    waitForUploads();
    EXPECT_NE(log().find("crash report not sent: status 500"), std::string::npos);
    EXPECT_EQ(CrashReporter::pendingFiles().size(), 1u);
    // Choosing to send always changes the mode even though this upload failed.
    EXPECT_EQ(SettingsStore::application().get(modeSetting), Mode::always);

    // From now on a reported error goes out without asking.
    test::LocalServer server;
    useServer(server);
    // Gives no answer, so the upload below can only come from the mode set above.
    reporter.ask = [] { return std::optional<Consent>(); };
    reporter.report("export gif", "qc.export", 12, std::pair<std::string, int>{"ffmpeg", -22});
    settled = [&] { return server.requests().size() == 1; };
    waitForUploads();
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string body = server.requests()[0].body;
    EXPECT_NE(body.find("\"failure\":{\"underlying\":\"ffmpeg -22\",\"what\":\"export gif\"}"), std::string::npos) << body;
}

} // namespace
} // namespace qc::crash
