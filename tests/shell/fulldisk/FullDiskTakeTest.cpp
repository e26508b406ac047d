// The real executable recording where there is too little room for the take: a disk of a few
// megabytes (a tmpfs mounted for the test), a disk that another program fills all at once, and
// a file-size limit. The take stops while there is room to finish it, or, when the disk is full
// before it can, still opens from what it wrote as it ran; what it tells the user is true.
#include "../app/RunningApp.h"

#include "editor/model/EditorModel.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "model/pointer/PointerJournal.h"
#include "platform/clock/HostClock.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "support/x11/ScreenCheck.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "../../platform/input/FakeInput.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qc::test::FakeInput;
using qc::test::enableAccessibility;
using qc::test::logHas;
using qc::test::logText;
using qc::test::runCopy;
using qc::test::waitUntil;

// A tmpfs of `megabytes` mounted on a folder of its own while this lives.
class SmallDisk {
public:
    explicit SmallDisk(int megabytes)
    {
        std::error_code error;
        fs::create_directories(dir_.path() / "disk", error);
        // The user's own disk, as a link may name it: a tmpfs is open to everyone unless told.
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        if (::mount("tmpfs", mountPoint().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(mountPoint().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    fs::path mountPoint() const { return dir_.path() / "disk"; }

private:
    qc::test::TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// A window of changing noise over the area a take records, drawn on a thread and connection of
// its own, so that every picture of the movie costs its full bit rate.
class Noise {
public:
    Noise(int width, int height) : width_(width), height_(height)
    {
        thread_ = std::thread([this] { run(); });
        waitUntil([this] { return shown_.load(); }, 10);
    }
    ~Noise()
    {
        quit_ = true;
        thread_.join();
    }

private:
    void run()
    {
        ::Display* d = XOpenDisplay(nullptr);
        if (!d)
            return;
        XSetWindowAttributes a{};
        a.override_redirect = True;
        const int screen = DefaultScreen(d);
        Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, width_, height_, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect, &a);
        XMapRaised(d, w);
        GC gc = XCreateGC(d, w, 0, nullptr);
        XImage* image = XCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, 0, nullptr,
                                     width_, height_, 32, 0);
        std::vector<char> pixels(static_cast<std::size_t>(image->bytes_per_line) * height_);
        image->data = pixels.data();
        std::mt19937 random(7);
        XSync(d, False);
        shown_ = true;
        while (!quit_) {
            auto* words = reinterpret_cast<std::uint32_t*>(pixels.data());
            for (std::size_t i = 0; i < pixels.size() / 4; ++i)
                words[i] = random();
            XPutImage(d, w, gc, image, 0, 0, 0, 0, width_, height_);
            XSync(d, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        image->data = nullptr;
        XDestroyImage(image);
        XFreeGC(d, gc);
        XDestroyWindow(d, w);
        XCloseDisplay(d);
    }

    const int width_;
    const int height_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> shown_{false};
    std::thread thread_;
};

// The application, started for one test, ended with it.
class App {
public:
    // `fileSizeLimit`: the largest file the application may write, as `ulimit -f` sets it.
    explicit App(std::optional<rlim_t> fileSizeLimit = std::nullopt, const QStringList& arguments = {})
    {
        enableAccessibility();
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        if (fileSizeLimit) {
            const rlim_t limit = *fileSizeLimit;
            process_.setChildProcessModifier([limit] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limited{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &limited);
            });
        }
        qc::test::allowRecordLinks();
        process_.start(QString::fromStdString(qc::test::quellcastExecutable().string()), arguments);
        started_ = process_.waitForStarted(30000) && qc::test::logSaysStarted(process_);
    }
    ~App()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(30000)) {
                process_.kill();
                process_.waitForFinished(30000);
            }
        }
        std::error_code error;
        fs::remove(qc::test::logFile(), error);
    }
    bool started() const { return started_; }

private:
    QProcess process_;
    bool started_ = false;
};

// The sentence the editor window of `name` opened with, from the log line that says so.
std::string noticeOf(const std::string& name)
{
    const std::string log = logText();
    const std::string mark = "app: opened " + name + ".quellcast: ";
    const auto at = log.find(mark);
    if (at == std::string::npos)
        return {};
    const auto end = log.find('\n', at);
    return log.substr(at + mark.size(), end - at - mark.size());
}

// Moves the pointer round and clicks now and then until `done` holds or `seconds` pass; the
// moment it held.
double drive(FakeInput& input, const std::function<bool()>& done, double seconds)
{
    const double giveUp = qc::HostClock::now() + seconds;
    for (int step = 0; qc::HostClock::now() < giveUp; ++step) {
        if (step % 5 == 0 && done())
            return qc::HostClock::now();
        input.moveTo(100 + (step * 7) % 400, 100 + (step * 3) % 300);
        if (step % 60 == 30)
            input.click();
        FakeInput::pause(0.02);
    }
    return 0;
}

// The seconds of pointer record a running take has put in its journal so far.
double journaled(const fs::path& package)
{
    std::ifstream file(package / std::string(qc::PointerJournal::fileName));
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto samples = qc::PointerJournal::parse(text).records.samples;
    return samples.size() < 2 ? 0 : samples.back().t - samples.front().t;
}

// What a package holds, opened as the editor opens it: the movie's length and where its
// pointer record ends, in seconds of the take.
struct Kept {
    double movie = 0;
    double pointer = 0;
};

std::optional<Kept> openInEditor(const fs::path& package)
{
    qc::editor::EditorOptions options;
    options.savesEdits = false;
    options.watchFolder = false;
    auto opened = qc::editor::EditorModel::open(qc::RecordingProject{package}, options);
    if (!opened) {
        ADD_FAILURE() << opened.error();
        return std::nullopt;
    }
    auto model = *opened;
    if (!waitUntil([&] { return model->isLoaded(); }, 60)) {
        ADD_FAILURE() << "the recording never finished loading";
        return std::nullopt;
    }
    Kept kept;
    kept.movie = model->duration();
    kept.pointer = model->track().samples.empty() ? 0 : model->track().samples.back().t;
    // The model's own pending work holds it until it has run.
    model.reset();
    qc::test::spinEventLoop(0.5);
    return kept;
}

std::string recordLink(const std::string& name, int width, int height, const std::optional<fs::path>& folder)
{
    std::string link = "quellcast://record?x=0&y=0&w=" + std::to_string(width) + "&h=" + std::to_string(height)
        + "&name=" + name + "&countdown=0";
    if (folder)
        link += "&folder=" + QString::fromStdString(folder->string()).toUtf8().toPercentEncoding().toStdString();
    return link;
}

TEST(FullDiskTake, OnASmallDiskTheTakeStopsWithRoomToFinishAndOpensWhole)
{
    SmallDisk disk(12);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can't be mounted here (" << disk.why() << "); the test needs root";
    App app;
    ASSERT_TRUE(app.started()) << logText();
    FakeInput input;
    Noise noise(1280, 720);

    // On a busy machine the copy may give up waiting for the answer that the link was taken;
    // what counts is that the take starts.
    const int handed = runCopy({QString::fromStdString(recordLink("Small", 1280, 720, disk.mountPoint()))});
    ASSERT_TRUE(logHas("recording started", 120)) << "exit " << handed << "; " << logText();
    const double startedAt = qc::HostClock::now();
    const std::string stop = "Recording stopped because the disk holding \u201c" + disk.mountPoint().string()
        + "\u201d is almost full (";
    const double stoppedAt = drive(input, [&] { return logText().find(stop) != std::string::npos; }, 240);
    ASSERT_GT(stoppedAt, 0) << "the take never stopped for want of room: " << logText();
    ASSERT_TRUE(logHas("app: opened Small.quellcast", 60)) << logText();

    const fs::path package = disk.mountPoint() / "Small.quellcast";
    EXPECT_TRUE(fs::exists(package / "cursor.cast"));
    EXPECT_FALSE(fs::exists(package / qc::PointerJournal::fileName));
    const std::string notice = noticeOf("Small");
    EXPECT_EQ(notice.rfind(stop, 0), 0u) << notice;
    EXPECT_NE(notice.find(" left). Everything up to then is kept. Free some disk space, or choose another "
                          "recordings folder, before the next take."),
              std::string::npos)
        << notice;
    EXPECT_EQ(logText().find("couldn't be saved"), std::string::npos) << logText();

    const double recorded = stoppedAt - startedAt;
    const auto kept = openInEditor(package);
    ASSERT_TRUE(kept);
    EXPECT_GT(kept->movie, recorded - 1.0);
    EXPECT_GT(kept->pointer, recorded - 1.0);
    std::printf("small disk: recorded %.2f s, movie %.2f s, pointer record %.2f s, %llu bytes left\n"
                "  the editor's notice: %s\n",
                recorded, kept->movie, kept->pointer,
                static_cast<unsigned long long>(fs::space(disk.mountPoint()).available), notice.c_str());
}

// Writes to `fd` until the file system has no room left; true when it is full.
bool fillUp(int fd)
{
    std::vector<char> block(1 << 20, 'f');
    std::size_t size = block.size();
    for (;;) {
        if (::write(fd, block.data(), size) >= 0)
            continue;
        if (errno != ENOSPC)
            return false;
        if (size == 4096)
            return true;
        size = std::max<std::size_t>(4096, size / 2);
    }
}

TEST(FullDiskTake, ADiskFilledAtOnceStillGivesATakeThatOpensToWhereTheDiskFilled)
{
    SmallDisk disk(40);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can't be mounted here (" << disk.why() << "); the test needs root";
    App app;
    ASSERT_TRUE(app.started()) << logText();
    FakeInput input;
    auto noise = std::make_unique<Noise>(640, 480);

    // On a busy machine the copy may give up waiting for the answer that the link was taken;
    // what counts is that the take starts.
    const int handed = runCopy({QString::fromStdString(recordLink("Full", 640, 480, disk.mountPoint()))});
    ASSERT_TRUE(logHas("recording started", 120)) << "exit " << handed << "; " << logText();
    const double startedAt = qc::HostClock::now();
    // Some seconds of take recorded before the disk fills, however slowly a busy machine records.
    ASSERT_GT(drive(input, [&] { return journaled(disk.mountPoint() / "Full.quellcast") >= 4; }, 120), 0)
        << "the take recorded no 4 s of pointer; " << logText();

    // Another program takes the whole disk at once, and every byte that comes free after.
    const fs::path filler = disk.mountPoint() / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::atomic<bool> keepFilling{true};
    std::atomic<double> filledAt{0}; // when the disk first had no room left
    std::thread hog([&] {
        if (fillUp(fd))
            filledAt = qc::HostClock::now();
        std::vector<char> page(4096, 'f');
        while (keepFilling) {
            if (::write(fd, page.data(), page.size()) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const bool opened = [&] {
        const double giveUp = qc::HostClock::now() + 120;
        while (qc::HostClock::now() < giveUp) {
            if (logText().find("app: opened Full.quellcast") != std::string::npos)
                return true;
            input.moveTo(200, 200);
            FakeInput::pause(0.05);
        }
        return false;
    }();
    keepFilling = false;
    hog.join();
    ::close(fd);
    ASSERT_TRUE(opened) << logText();
    ASSERT_GT(filledAt, 0);
    const fs::path package = disk.mountPoint() / "Full.quellcast";
    // The window as the user meets it, its notice on top.
    noise.reset();
    logHas("editor: Full showed its first frame", 60);
    FakeInput::pause(1);
    std::printf("the editor's window: %s\n",
                qPrintable(qc::x11::test::keepScreenshot(qc::x11::test::rootImage(input.display()), "fulldisk-filled")));

    // Whether the pointer record found room once the take stopped depends on who took the bytes
    // the end of the movie gave back: either way the take opened, and its notice says which.
    const std::string notice = noticeOf("Full");
    const bool whole = fs::exists(package / "cursor.cast");
    if (whole) {
        EXPECT_EQ(notice.rfind("Recording stopped because the disk holding", 0), 0u) << notice;
        EXPECT_FALSE(fs::exists(package / qc::PointerJournal::fileName));
    } else {
        EXPECT_EQ(notice.rfind("This recording opened from what its take wrote as it ran: its pointer record "
                               "couldn't be saved yet. The file \u201ccursor.cast\u201d couldn't be saved in",
                               0),
                  0u)
            << notice;
        EXPECT_NE(notice.find("No space left on device."), std::string::npos) << notice;
        EXPECT_NE(logText().find("recording: the take in \"" + package.string() + "\" couldn't be saved: "),
                  std::string::npos)
            << logText();
    }
    // The movie and the pointer record end where the disk filled.
    const double recorded = filledAt - startedAt;
    const auto kept = openInEditor(package);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->movie, recorded, 1.0);
    EXPECT_NEAR(kept->pointer, recorded, 1.0);
    std::printf("disk filled at %.2f s of the take: movie %.2f s, pointer record %.2f s, %s\n"
                "  the editor's notice: %s\n",
                recorded, kept->movie, kept->pointer, whole ? "saved whole" : "opened from its journal",
                notice.c_str());
}

TEST(FullDiskTake, ATakeLeftAsAJournalOpensOnAFullDiskAndIsFinishedOnceThereIsRoom)
{
    SmallDisk disk(24);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can't be mounted here (" << disk.why() << "); the test needs root";
    const fs::path package = disk.mountPoint() / "Journal.quellcast";
    {
        // A short take, then its record turned back into the journal a take leaves when
        // "cursor.cast" can't be written.
        App app;
        ASSERT_TRUE(app.started()) << logText();
        FakeInput input;
        const int handed = runCopy({QString::fromStdString(recordLink("Journal", 640, 480, disk.mountPoint()))});
        ASSERT_TRUE(logHas("recording started", 120)) << "exit " << handed << "; " << logText();
        ASSERT_GT(drive(input, [&] { return journaled(package) >= 3; }, 120), 0)
            << "the take recorded no 3 s of pointer; " << logText();
        runCopy({QStringLiteral("quellcast://stop")});
        ASSERT_TRUE(logHas("editor: Journal showed its first frame", 120)) << logText();
    }
    const auto recorded = qc::CursorTrack::read(package / "cursor.cast");
    ASSERT_TRUE(recorded);
    ASSERT_GT(recorded->samples.size(), 10u);
    {
        auto journal = qc::PointerJournal::create(package / qc::PointerJournal::fileName);
        ASSERT_TRUE(journal) << journal.error();
        constexpr double t0 = 5000;
        (*journal)->take(recorded->screenWidth, recorded->screenHeight, "area");
        (*journal)->firstScreenFrame(t0);
        for (auto sample : recorded->samples) {
            sample.t += t0;
            (*journal)->sample(sample);
        }
        (*journal)->flush();
    }
    fs::remove(package / "cursor.cast");
    fs::remove(package / "edits.cast");

    // Another program took the whole disk.
    const fs::path filler = disk.mountPoint() / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(fillUp(fd));
    ::close(fd);

    {
        // Opened by the application, handed the package as a person's file manager hands it.
        App app(std::nullopt, {QString::fromStdString(package.string())});
        ASSERT_TRUE(app.started()) << logText();
        ASSERT_TRUE(logHas("app: opened Journal.quellcast", 60)) << logText();
        const std::string notice = noticeOf("Journal");
        EXPECT_EQ(notice, "This recording opened from what its take wrote as it ran: its pointer record couldn't be "
                          "saved yet. The file \u201ccursor.cast\u201d couldn't be saved in \u201c"
                              + package.string()
                              + "\u201d: No space left on device. Free some space on the disk, then try again. It is "
                                "saved in full the next time it opens with room on the disk.");
        EXPECT_EQ(logText().find("isn't a Quellcast recording"), std::string::npos) << logText();
        std::printf("opened on a full disk: %s\n", notice.c_str());
    }
    EXPECT_FALSE(fs::exists(package / "cursor.cast"));
    const auto fromJournal = openInEditor(package);
    ASSERT_TRUE(fromJournal);
    EXPECT_NEAR(fromJournal->pointer, recorded->samples.back().t, 1e-6);

    // With room again, the next opening finishes it: the record is the one the take made.
    fs::remove(filler);
    EXPECT_TRUE(qc::RecordingProject::isRecording(package));
    EXPECT_FALSE(fs::exists(package / qc::PointerJournal::fileName));
    const auto finished = qc::CursorTrack::read(package / "cursor.cast");
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->samples.size(), recorded->samples.size());
    EXPECT_NEAR(finished->samples.back().t, recorded->samples.back().t, 1e-6);
}

TEST(FullDiskTake, ADiskAlreadyFullRefusesTheTakeBeforeItStarts)
{
    SmallDisk disk(8);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can't be mounted here (" << disk.why() << "); the test needs root";
    const fs::path filler = disk.mountPoint() / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(fillUp(fd));
    ::close(fd);
    App app;
    ASSERT_TRUE(app.started()) << logText();

    const int handed = runCopy({QString::fromStdString(recordLink("Refused", 640, 480, disk.mountPoint()))});
    ASSERT_TRUE(logHas("recording didn't start", 120)) << "exit " << handed << "; " << logText();
    EXPECT_NE(logText().find("recording didn't start: Recording didn't start because the disk holding \u201c"
                             + disk.mountPoint().string() + "\u201d is full (0.0 MB left). Free some disk space, or "
                             "choose another recordings folder, then record again."),
              std::string::npos)
        << logText();
    EXPECT_EQ(logText().find("recording started"), std::string::npos) << logText();
    EXPECT_FALSE(fs::exists(disk.mountPoint() / "Refused.quellcast")) << "nothing is left of a take that never ran";

    // With room again the next take runs: the refusal left the application ready.
    fs::remove(filler);
    runCopy({QString::fromStdString(recordLink("Roomy", 640, 480, disk.mountPoint()))});
    ASSERT_TRUE(logHas("recording started", 120)) << logText();
    runCopy({QStringLiteral("quellcast://stop")});
    ASSERT_TRUE(logHas("editor: Roomy showed its first frame", 120)) << logText();
    EXPECT_TRUE(fs::exists(disk.mountPoint() / "Roomy.quellcast" / "cursor.cast"));
}

TEST(FullDiskTake, UnderAFileSizeLimitTheTakeStopsBeforeItAndKeepsAllButASecond)
{
    constexpr rlim_t limit = 8'000'000;
    qc::test::TempDir folder;
    App app(limit);
    ASSERT_TRUE(app.started()) << logText();
    FakeInput input;
    Noise noise(1280, 720);

    // On a busy machine the copy may give up waiting for the answer that the link was taken;
    // what counts is that the take starts.
    const int handed = runCopy({QString::fromStdString(recordLink("Limited", 1280, 720, folder.path()))});
    ASSERT_TRUE(logHas("recording started", 120)) << "exit " << handed << "; " << logText();
    const double startedAt = qc::HostClock::now();
    const std::string stop = "Recording stopped because the video was close to the largest file Quellcast may write "
                             "(8.0 MB, a limit set with ulimit -f).";
    const double stoppedAt = drive(input, [&] { return logText().find(stop) != std::string::npos; }, 240);
    ASSERT_GT(stoppedAt, 0) << "the take never stopped before the limit: " << logText();
    ASSERT_TRUE(logHas("app: opened Limited.quellcast", 60)) << logText();

    const fs::path package = folder.path() / "Limited.quellcast";
    EXPECT_TRUE(fs::exists(package / "cursor.cast"));
    EXPECT_LT(fs::file_size(package / "screen.mov"), limit);
    const std::string notice = noticeOf("Limited");
    EXPECT_EQ(notice, stop + " Everything up to then is kept. Raise the limit, or make shorter takes, before the "
                             "next take.");
    EXPECT_EQ(logText().find("screen writer failed"), std::string::npos) << "the limit was never reached";

    const double recorded = stoppedAt - startedAt;
    const auto kept = openInEditor(package);
    ASSERT_TRUE(kept);
    EXPECT_GT(kept->movie, recorded - 1.0);
    EXPECT_GT(kept->pointer, recorded - 1.0);
    std::printf("file-size limit: recorded %.2f s, movie %.2f s (%llu bytes), pointer record %.2f s\n"
                "  the editor's notice: %s\n",
                recorded, kept->movie, static_cast<unsigned long long>(fs::file_size(package / "screen.mov")),
                kept->pointer, notice.c_str());
}

} // namespace
