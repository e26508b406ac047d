// A take as a second user of the machine meets it, and record links as a program the user never
// chose sends them: the first link asks, a folder others can write in is refused, and every file
// of the take is the user's alone.
// Qt before Xlib, whose macros would break Qt's headers.
#include "../app/RunningApp.h"
#include "support/x11/ScreenCheck.h"

#include <QProcess>
#include <QRegularExpression>

#include "platform/input/FakeInput.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "support/x11/EventsHandled.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qc::test::logHas;
using qc::test::logText;
using qc::test::runCopy;
using qc::test::waitUntil;

constexpr double kPatience = 60;
const std::string kQuestion = "Allow other programs to start recordings?";

// A throwaway second account, made with useradd where the test runs as root and removed after.
class SecondUser {
public:
    SecondUser() : name_("qc-other-" + std::to_string(::getpid()))
    {
        if (::getuid() != 0) {
            why_ = "only root can make a second account";
            return;
        }
        if (QProcess::execute("useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                                          QString::fromStdString(name_)}) != 0) {
            why_ = "useradd could not make a second account";
            return;
        }
        made_ = true;
    }
    ~SecondUser()
    {
        if (made_)
            QProcess::execute("userdel", {QString::fromStdString(name_)});
    }
    bool made() const { return made_; }
    const std::string& why() const { return why_; }

    // Whether the second user reads the file, or lists the folder, at `path`.
    bool canRead(const fs::path& path) const
    {
        const QString command = fs::is_directory(path) ? QStringLiteral("ls") : QStringLiteral("cat");
        QProcess reader;
        reader.start("runuser", {"-u", QString::fromStdString(name_), "--", command, QString::fromStdString(path.string())});
        reader.waitForFinished(30000);
        return reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
    }

private:
    std::string name_;
    std::string why_;
    bool made_ = false;
};

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The id of the visible window with this exact title, as xdotool finds it; 0 when there is none.
unsigned long windowNamed(const std::string& title)
{
    QProcess search;
    const QString pattern = "^" + QRegularExpression::escape(QString::fromStdString(title)) + "$";
    search.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
    search.waitForFinished(30000);
    return search.readAllStandardOutput().split('\n').first().trimmed().toULong();
}

class PrivateTake : public ::testing::Test {
protected:
    void launch(bool allowLinks)
    {
        qc::test::enableAccessibility();
        auto& store = qc::SettingsStore::application();
        store.setValue("setupShown", true);
        if (allowLinks)
            qc::test::allowRecordLinks();
        else
            store.remove("recordLinks");
        logStart_ = logText().size();
        app_.setProcessChannelMode(QProcess::ForwardedChannels);
        app_.start(QString::fromStdString(qc::test::quellcastExecutable().string()), {});
        ASSERT_TRUE(app_.waitForStarted(30000));
        ASSERT_TRUE(logHas("app: started (pid " + std::to_string(app_.processId()) + ")", 30, logStart_)) << logText();
    }

    void TearDown() override
    {
        if (app_.state() != QProcess::NotRunning) {
            app_.terminate();
            app_.waitForFinished(30000);
        }
    }

    std::string log() const { return logText().substr(std::min(logStart_, logText().size())); }

    // The question the first link asks, on screen and taking keys; 0 when it did not come.
    unsigned long question()
    {
        unsigned long window = 0;
        if (!waitUntil([&] { return (window = windowNamed(kQuestion)) != 0; }, kPatience))
            return 0;
        return qc::x11::test::waitUntilHandled(user_.display(), std::uint32_t(window)) ? window : 0;
    }

    QProcess app_;
    std::size_t logStart_ = 0;
    qc::test::FakeInput user_;
};

TEST_F(PrivateTake, TheFirstRecordLinkAsksAndTheAnswerHolds)
{
    ASSERT_NO_FATAL_FAILURE(launch(false));
    const std::string link = "quellcast://record?x=0&y=0&w=640&h=480&countdown=0&name=Asked";
    ASSERT_EQ(runCopy({QString::fromStdString(link)}), 0);
    ASSERT_TRUE(logHas("app: asking \u201c" + kQuestion + "\u201d", kPatience, logStart_)) << log();
    ASSERT_NE(question(), 0u) << "the question is not on screen";
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(user_.display()), QStringLiteral("record-link-question"));
    // Return takes the default answer, the safe one.
    user_.tap(XK_Return);
    const std::string refused = "remote: record ignored, other programs may not start recordings";
    ASSERT_TRUE(logHas(refused, kPatience, logStart_)) << log();
    EXPECT_EQ(qc::SettingsStore::application().value("recordLinks"), nlohmann::json("refused"));

    // Refused, a later link asks nothing and starts nothing.
    ASSERT_EQ(runCopy({QString::fromStdString(link)}), 0);
    ASSERT_TRUE(waitUntil([&] { return count(log(), refused) == 2; }, kPatience)) << log();
    EXPECT_EQ(count(log(), "app: asking"), 1u) << log();
    EXPECT_EQ(log().find("recording started"), std::string::npos) << log();

    // Asked again (the setting gone), Allow lets the link's take start, and it is remembered.
    qc::SettingsStore::application().remove("recordLinks");
    ASSERT_EQ(runCopy({QString::fromStdString(link)}), 0);
    ASSERT_TRUE(waitUntil([&] { return count(log(), "app: asking") == 2; }, kPatience)) << log();
    ASSERT_NE(question(), 0u) << "the question is not on screen";
    user_.tap(XK_Tab);
    user_.tap(XK_space);
    ASSERT_TRUE(logHas("remote: other programs may start recordings now", kPatience, logStart_)) << log();
    ASSERT_TRUE(logHas("recording started", kPatience, logStart_)) << log();
    EXPECT_EQ(qc::SettingsStore::application().value("recordLinks"), nlohmann::json("allowed"));
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(logHas("recording stopped", kPatience, logStart_)) << log();
}

TEST_F(PrivateTake, ALinkMayNotRecordIntoAFolderOthersCanWriteIn)
{
    ASSERT_NO_FATAL_FAILURE(launch(true));
    qc::test::TempDir shared;
    ::chmod(shared.path().c_str(), 01777);
    const struct {
        fs::path folder;
        std::string why;
    } cases[] = {
        {"/tmp", "/tmp is not the user's alone: other users can write in it"},
        {shared / "Takes", (shared / "Takes").string() + " is not the user's alone: other users can write in \u201c"
                               + shared.path().string() + "\u201d, where it would be made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        ASSERT_EQ(runCopy({QString::fromStdString("quellcast://record?x=0&y=0&w=640&h=480&countdown=0&name=Drop&folder="
                                                  + c.folder.string())}),
                  0);
        EXPECT_TRUE(logHas("remote: record ignored, the folder " + c.why, kPatience, logStart_)) << log();
        EXPECT_FALSE(fs::exists(c.folder / "Drop.quellcast"));
    }
    // The link after them still records, so by now the refused ones would have started theirs.
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=320&h=240&countdown=0&name=After"}), 0);
    ASSERT_TRUE(logHas("recording started", kPatience, logStart_)) << log();
    EXPECT_EQ(count(log(), "recording started"), 1u) << log();
    EXPECT_EQ(log().find("Drop.quellcast"), std::string::npos) << log();
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(logHas("recording stopped", kPatience, logStart_)) << log();
}

TEST_F(PrivateTake, EveryFileOfATakeIsTheUsersAlone)
{
    SecondUser other;
    ASSERT_NO_FATAL_FAILURE(launch(true));
    // A folder of the user's that others may pass through, as a recordings folder often is: only
    // the take's own modes keep the second user out.
    qc::test::TempDir folder;
    ::chmod(folder.path().c_str(), 0755);
    // What the second user can read there: the check itself works.
    std::ofstream(folder / "notes.txt") << "shared";
    ::chmod((folder / "notes.txt").c_str(), 0644);
    if (other.made())
        EXPECT_TRUE(other.canRead(folder / "notes.txt"));
    ASSERT_EQ(runCopy({QString::fromStdString("quellcast://record?x=0&y=0&w=640&h=480&countdown=0&name=Mine&folder="
                                              + folder.path().string())}),
              0);
    ASSERT_TRUE(logHas("recording started", kPatience, logStart_)) << log();
    const fs::path package = folder / "Mine.quellcast";
    const fs::path journal = package / "cursor.journal";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(package / "screen.mov"); }, kPatience)) << log();
    // While it runs: the movie and the journal being written.
    EXPECT_EQ(modeOf(package) & 07777, 0700u);
    EXPECT_EQ(modeOf(package / "screen.mov") & 07777, 0600u);
    if (fs::exists(journal))
        EXPECT_EQ(modeOf(journal) & 07777, 0600u);
    if (other.made()) {
        EXPECT_FALSE(other.canRead(package));
        EXPECT_FALSE(other.canRead(package / "screen.mov"));
        EXPECT_FALSE(other.canRead(journal));
    }
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(logHas("recording stopped", kPatience, logStart_)) << log();
    // Saved once the pointer record is in place and its journal gone.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(package / "cursor.cast") && !fs::exists(journal); }, kPatience))
        << log();

    // After it: every file and folder it left, by name. The editor the take opened in may be
    // writing meanwhile; a file that has gone by the time it is looked at holds nothing.
    std::vector<std::string> seen;
    std::error_code error;
    for (fs::recursive_directory_iterator it(package, error), end; !error && it != end; it.increment(error)) {
        const std::string name = fs::relative(it->path(), package).string();
        const mode_t mode = modeOf(it->path());
        if (mode == 0)
            continue;
        seen.push_back(name);
        EXPECT_EQ(mode & 07777, S_ISDIR(mode) ? 0700u : 0600u) << name;
        if (other.made())
            EXPECT_FALSE(other.canRead(it->path())) << name;
    }
    EXPECT_FALSE(error) << error.message();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "screen.mov"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "cursor.cast"), seen.end());

    // The settings, which name the recordings opened, are the user's alone too.
    const fs::path settings = qc::SettingsStore::application().file();
    EXPECT_EQ(modeOf(settings) & 07777, 0600u);
    EXPECT_EQ(modeOf(settings.parent_path()) & 07777, 0700u);
    if (!other.made())
        GTEST_SKIP() << "checked by the modes alone: " << other.why();
}

} // namespace
