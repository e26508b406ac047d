// The real executable with its editor window: a take made by a record link opens in the editor
// window after stop, Space plays it, the arrows and W edit it from the keyboard and Ctrl+Z
// undoes that; a recording handed in as an argument exports through the sheet and the save
// dialog to a file ffprobe reads, and its title renames it.
#include "RunningApp.h"

#include "support/BuildTree.h"
#include "support/EventLoop.h"
#include "support/ScreenReaderProcess.h"
#include "model/edits/EditDocument.h"
#include "fixtures/FixturePackage.h"
#include "model/package/RecordingsFolder.h"
#include "support/TempDir.h"
#include "platform/x11/Windows.h"
#include "support/x11/EventsHandled.h"
#include "support/x11/ScreenCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QThread>

#include "../../platform/input/FakeInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using qc::test::waitUntil;

namespace fs = std::filesystem;
using qc::test::FakeInput;

using qc::test::logHas;
using qc::test::logSaysStarted;
using qc::test::logText;
using qc::test::runCopy;

std::vector<double> splitsIn(const fs::path& package)
{
    std::ifstream in(package / "edits.cast");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto document = qc::EditDocument::decode(text);
    return document ? document->splits : std::vector<double>{};
}

double probedDuration(const fs::path& file)
{
    FILE* pipe = ::popen(("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'").c_str(), "r");
    if (!pipe)
        return 0;
    char buffer[256] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    return n ? std::atof(buffer) : 0;
}

// Types plain text as keys, with Shift for capitals and the characters above the digits.
void typeText(FakeInput& input, const std::string& text)
{
    for (char c : text) {
        KeySym sym = NoSymbol;
        bool shift = false;
        if (c >= 'a' && c <= 'z')
            sym = XK_a + (c - 'a');
        else if (c >= 'A' && c <= 'Z')
            sym = XK_a + (c - 'A'), shift = true;
        else if (c >= '0' && c <= '9')
            sym = XK_0 + (c - '0');
        else if (c == '/')
            sym = XK_slash;
        else if (c == '.')
            sym = XK_period;
        else if (c == '-')
            sym = XK_minus;
        else if (c == '_')
            sym = XK_minus, shift = true;
        if (sym == NoSymbol)
            continue;
        if (shift)
            input.chord(XK_Shift_L, sym);
        else
            input.tap(sym);
        FakeInput::pause(0.01);
    }
}

// The editor window of the running copy, by its title.
std::optional<qc::x11::Rect> editorWindow(Display* display, const std::string& title)
{
    for (const auto& window : qc::x11::windows(display))
        if (window.title == title + " \u2014 Quellcast" && window.onScreen)
            return qc::x11::test::rootGeometry(display, window.id);
    return std::nullopt;
}

// Waits until the running copy has taken in all input sent so far to its window with this
// title (the work it queued for that done too, windows it opened mapped by the window manager).
bool takenIn(Display* display, const std::string& title)
{
    for (const auto& window : qc::x11::windows(display))
        if (window.title == title + " \u2014 Quellcast" && window.onScreen)
            return qc::x11::test::waitUntilHandled(display, std::uint32_t(window.id), std::chrono::seconds(60));
    return false;
}

// A fingerprint of what the preview shows: the middle of the picture area.
QByteArray previewPrint(Display* display, const qc::x11::Rect& window)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), window.x + 60, window.y + 140,
                              unsigned(std::max(1, window.width / 2 - 120)), 200, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const QByteArray print = QCryptographicHash::hash(
        QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height), QCryptographicHash::Md5);
    XDestroyImage(image);
    return print;
}

// The running copy of a test: ended when the test ends, however it ends, and its log removed
// then, so that the tests after it in this desktop start from an empty log.
struct RunningCopy {
    RunningCopy(const QStringList& arguments)
    {
        qc::test::allowRecordLinks();
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QString::fromStdString(qc::test::quellcastExecutable().string()), arguments);
    }
    ~RunningCopy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(30000);
        }
        std::error_code error;
        fs::remove(fs::path(std::getenv("XDG_STATE_HOME")) / "Quellcast" / "Logs" / "Quellcast.log", error);
    }
    QProcess process;
};

TEST(EditorAfterTake, ATakeOpensInTheEditorThatPlaysAndEditsFromTheKeyboard)
{
    QProcess::execute(QStringLiteral("gdbus"),
                      {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                       "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"});
    RunningCopy copy({});
    QProcess& app = copy.process;
    ASSERT_TRUE(app.waitForStarted(30000));
    ASSERT_TRUE(logSaysStarted(app)) << logText();

    FakeInput input;
    Display* display = input.display();
    // Something that changes in the recorded area, so that playing shows moving pictures.
    auto stage = qc::x11::test::plainWindow(display, "Stage", {40, 40, 560, 400}, 0xff0000);
    ASSERT_TRUE(stage);

    const fs::path package = qc::RecordingsFolder::standard() / "Take.quellcast";
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=640&h=480&name=Take&countdown=0"}), 0) << logText();
    ASSERT_TRUE(logHas("recording started")) << logText();
    const unsigned long colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff};
    for (int i = 0; i < 12; ++i) {
        qc::x11::test::paintPlain(display, stage->id(), colours[i % 6]);
        FakeInput::pause(0.25);
    }
    ASSERT_EQ(runCopy({"quellcast://stop"}), 0);
    stage.reset();

    // Stop opens the take in the editor window, which shows its first frame.
    ASSERT_TRUE(logHas("editor: Take showed its first frame", 60)) << logText();
    std::optional<qc::x11::Rect> window;
    ASSERT_TRUE(waitUntil([&] { return (window = editorWindow(display, "Take")).has_value(); }, 60));
    ASSERT_TRUE(takenIn(display, "Take"));
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(display), "editor-after-take");

    // A click on the toolbar's empty middle gives the window the keyboard without playing.
    input.moveTo(window->x + window->width / 4, window->y + 40);
    input.click();
    ASSERT_TRUE(takenIn(display, "Take")) << "the click was not taken in";

    // Paused, the picture stands: the click taken in, the transport still offers Play, as a
    // screen reader finds it. Space plays and the pictures change.
    const QByteArray still = previewPrint(display, *window);
    const auto transport = [] {
        std::set<QString> names;
        for (const auto& node : qc::test::readAccessibleTree(QStringLiteral("Quellcast")))
            if (node.name == QStringLiteral("Play") || node.name == QStringLiteral("Pause"))
                names.insert(node.name);
        return names;
    };
    EXPECT_EQ(transport(), std::set<QString>{QStringLiteral("Play")}) << "the click on the toolbar played the take";
    EXPECT_EQ(previewPrint(display, *window), still);
    input.tap(XK_space);
    std::set<QByteArray> seen{still};
    EXPECT_TRUE(waitUntil([&] { seen.insert(previewPrint(display, *window)); return seen.size() >= 2; }, 60))
        << "the preview's pictures did not change while playing";
    input.tap(XK_space);

    // Home, then W splits at the start's next frames: Shift+Right steps 10 frames, W splits
    // there, and Ctrl+Z takes that split back.
    input.tap(XK_Home);
    input.chord(XK_Shift_L, XK_Right);
    input.chord(XK_Shift_L, XK_Right);
    input.tap(XK_w);
    ASSERT_TRUE(waitUntil([&] { return splitsIn(package).size() == 1; }, 60)) << "W made no split";
    const double first = splitsIn(package)[0];
    EXPECT_GT(first, 0.3) << "the arrows did not move the playhead";
    // Edits less than 0.45 s apart are one step of the editor's history: the split becomes a
    // step of its own once that time has passed and the editor has run its turns since.
    FakeInput::pause(0.5);
    ASSERT_TRUE(takenIn(display, "Take"));
    input.tap(XK_Right);
    input.chord(XK_Shift_L, XK_Right);
    input.tap(XK_w);
    ASSERT_TRUE(waitUntil([&] { return splitsIn(package).size() == 2; }, 60));
    EXPECT_GT(splitsIn(package)[1], first);
    FakeInput::pause(0.5);
    ASSERT_TRUE(takenIn(display, "Take"));
    input.chord(XK_Control_L, XK_z);
    EXPECT_TRUE(waitUntil([&] { return splitsIn(package).size() == 1; }, 60)) << "Ctrl+Z did not undo";

}


TEST(EditorAfterTake, ARecordingExportsThroughTheSheetAndIsRenamedFromItsTitle)
{
    qc::test::TempDir dir;
    qc::fixtures::FixtureSpec spec;
    spec.name = "Take";
    spec.duration = 3;
    auto made = qc::fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(made) << made.error();
    const fs::path package = made->folder;
    RunningCopy copy({QString::fromStdString(package.string())});
    QProcess& app = copy.process;
    ASSERT_TRUE(app.waitForStarted(30000));
    ASSERT_TRUE(logHas("editor: Take showed its first frame", 60)) << logText();
    FakeInput input;
    Display* display = input.display();
    std::optional<qc::x11::Rect> window;
    ASSERT_TRUE(waitUntil([&] { return (window = editorWindow(display, "Take")).has_value(); }, 20));
    ASSERT_TRUE(takenIn(display, "Take"));
    input.moveTo(window->x + window->width / 4, window->y + 40);
    input.click();
    ASSERT_TRUE(takenIn(display, "Take")) << "the click was not taken in";

    // Export: the sheet opens on MP4, Return goes on to the save dialog, which takes a path.
    const fs::path target = fs::path(std::getenv("HOME")) / "Take export.mp4";
    input.chord(XK_Control_L, XK_e);
    ASSERT_TRUE(takenIn(display, "Take")) << "Ctrl+E was not taken in";
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(display), "editor-export-sheet");
    input.tap(XK_Return);
    ASSERT_TRUE(takenIn(display, "Take")) << "Return in the sheet was not taken in";
    input.chord(XK_Control_L, XK_a);
    typeText(input, target.parent_path().string() + "/Take");
    input.tap(XK_space);
    typeText(input, "export.mp4");
    input.tap(XK_Return);
    ASSERT_TRUE(logHas("exported h264: Take export.mp4", 60)) << logText();
    EXPECT_TRUE(fs::exists(target));
    EXPECT_NEAR(probedDuration(target), probedDuration(package / "screen.mov"), 0.2);
    EXPECT_FALSE(fs::exists(target.parent_path() / ".Take export.partial.mp4"));

    // The title renames the recording: a double click opens the field, Return renames.
    window = editorWindow(display, "Take");
    ASSERT_TRUE(window);
    const fs::path renamed = dir / "Renamed.quellcast";
    for (int y = 40; y <= 80 && !fs::exists(renamed); y += 8) {
        input.moveTo(window->x + window->width / 2, window->y + y);
        input.doubleClick();
        ASSERT_TRUE(takenIn(display, "Take")) << "the double click was not taken in";
        input.chord(XK_Control_L, XK_a);
        typeText(input, "Renamed");
        input.tap(XK_Return);
        takenIn(display, "Take");
        waitUntil([&] { return fs::exists(renamed); }, 20);
    }
    EXPECT_TRUE(fs::exists(renamed / "screen.mov"));
    EXPECT_FALSE(fs::exists(package));
    EXPECT_TRUE(waitUntil([&] { return editorWindow(display, "Renamed").has_value(); }, 60));

}

} // namespace

namespace {

// The capture bar's window of the running copy.
std::optional<qc::x11::Rect> barWindow(Display* display)
{
    for (const auto& window : qc::x11::windows(display))
        if (window.title == "Capture Bar" && window.onScreen)
            return qc::x11::test::rootGeometry(display, window.id);
    return std::nullopt;
}

std::optional<std::uint32_t> windowId(Display* display, const std::string& title)
{
    for (const auto& window : qc::x11::windows(display))
        if (window.title == title + " \u2014 Quellcast" && window.onScreen)
            return window.id;
    return std::nullopt;
}

} // namespace

// New Recording in one of two editor windows: that window goes, the capture bar comes, and it
// keeps off the timeline of the window left open, which lies across the bar's usual place.
TEST(EditorAfterTake, NewRecordingBringsTheBarOffTheOtherEditorsTimeline)
{
    qc::test::TempDir dir;
    std::vector<fs::path> packages;
    for (const char* name : {"First", "Second"}) {
        qc::fixtures::FixtureSpec spec;
        spec.name = name;
        spec.duration = 2;
        auto made = qc::fixtures::makeFixturePackage(dir.path(), spec);
        ASSERT_TRUE(made) << made.error();
        packages.push_back(made->folder);
    }
    RunningCopy copy({QString::fromStdString(packages[0].string())});
    ASSERT_TRUE(copy.process.waitForStarted(30000));
    ASSERT_TRUE(logHas("editor: First showed its first frame", 60)) << logText();
    ASSERT_EQ(runCopy({QString::fromStdString(packages[1].string())}), 0);
    ASSERT_TRUE(logHas("editor: Second showed its first frame", 60)) << logText();
    FakeInput input;
    Display* display = input.display();
    std::optional<std::uint32_t> second;
    ASSERT_TRUE(waitUntil([&] { return (second = windowId(display, "Second")).has_value(); }, 20));
    // The window left open sits at the bottom of the screen, its timeline where the bar goes.
    ASSERT_TRUE(qc::x11::moveResize(display, *second, {320, 160, 1282, 885}));
    std::optional<qc::x11::Rect> left;
    ASSERT_TRUE(waitUntil([&] {
        left = editorWindow(display, "Second");
        return left && left->y >= 150;
    }, 60));
    std::optional<qc::x11::Rect> first;
    ASSERT_TRUE(waitUntil([&] { return (first = editorWindow(display, "First")).has_value(); }, 20));
    ASSERT_TRUE(qc::x11::activate(display, *windowId(display, "First")));
    ASSERT_TRUE(takenIn(display, "First"));
    first = editorWindow(display, "First");
    ASSERT_TRUE(first);
    // The toolbar's first button, New Recording.
    input.moveTo(first->x + 29, first->y + 41);
    input.click();
    std::optional<qc::x11::Rect> bar;
    ASSERT_TRUE(waitUntil([&] { return !editorWindow(display, "First") && (bar = barWindow(display)).has_value(); }, 20))
        << logText();
    ASSERT_TRUE(takenIn(display, "Second"));
    bar = barWindow(display);
    left = editorWindow(display, "Second");
    ASSERT_TRUE(bar && left);
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(display), "new-recording-bar");
    // The visible capsule inside the bar's shadow margin, and the timeline across the bottom of
    // the editor window (below its preview, about 260 px at this size).
    const int margin = 28;
    const QRect capsule(bar->x + margin, bar->y + margin, bar->width - 2 * margin, bar->height - 2 * margin);
    const QRect timeline(left->x, left->y + left->height - 260, left->width, 260);
    EXPECT_FALSE(capsule.intersects(timeline))
        << "the bar " << capsule.x() << "," << capsule.y() << " " << capsule.width() << "x" << capsule.height()
        << " covers the timeline " << timeline.y() << " to " << timeline.bottom();
}
