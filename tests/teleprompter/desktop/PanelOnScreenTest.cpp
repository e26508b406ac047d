// The teleprompter panel as a reader meets it on the test desktop (openbox, no compositing
// manager): its status line, clicks through it, its menu during a take, every virtual desktop.
// Runs at scale 1 and, in a second run, at scale 2 (QT_SCALE_FACTOR=2).
#include <gtest/gtest.h>

#include "capture/pointer/CursorTracker.h"
#include "model/pointer/PointerJournal.h"
#include "platform/files/ReadFile.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "teleprompter/QuietFollowers.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/PanelTexts.h"
#include "teleprompter/panel/PanelWindow.h"
#include "teleprompter/panel/TeleprompterPanel.h"
#include "teleprompter/voice/SpeechFollowSource.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

// Last: X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/x11/TakenIn.h"
#include "support/x11/ScreenCheck.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <atomic>
#include <thread>

namespace qc::teleprompter {
namespace {

using x11::test::keepScreenshot;

const QString script = QStringLiteral(
    "Welcome to this short tour of the new release.\n"
    "First, open the project from the start window.\n"
    "The timeline shows every clip you recorded.\n"
    "Drag a clip to move it, or trim its edges.\n"
    "Zooms follow your clicks on their own.\n"
    "Press Space to play the edited take.\n"
    "When you are happy, export the video.\n"
    "Thanks for watching, and see you soon.");

// A window of this process that counts the presses it is given.
class PressCounter : public QWidget {
public:
    PressCounter()
    {
        setWindowTitle("Under the panel");
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0x30, 0xC0, 0x30));
        setPalette(colours);
        setAutoFillBackground(true);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class PanelOnScreen : public ::testing::Test {
protected:
    PanelOnScreen() : store(std::filesystem::path(dir.path().toStdString()) / "settings.json"), model(store, followers, nullptr)
    {
        model.setScript(script);
        ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    }
    ~PanelOnScreen() override { panel.close(); }

    // The panel shown and painted, as a take shows it.
    void show()
    {
        model.restart();
        panel.show(model);
        ASSERT_TRUE(test::waitUntil([&] { return panel.window() && panel.window()->windowHandle()->isExposed(); }, 60));
        ASSERT_TRUE(x11::test::letTakeIn());
    }

    // A window of this program where the panel shows, there and painted.
    void showBeneath(PressCounter& under)
    {
        const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
        under.setGeometry(visible.center().x() - 400, visible.top() + 40, 800, 400);
        under.show();
        ASSERT_TRUE(test::waitUntil([&] { return under.windowHandle()->isExposed(); }, 60));
        ASSERT_TRUE(x11::test::letTakeIn());
    }
    // A window's frame on the screen, in the screen's pixels, as the server has it.
    QRect serverFrame(const QWidget& window)
    {
        const auto frame = x11::test::rootGeometry(user.display(), std::uint32_t(window.winId()));
        return frame ? QRect(frame->x, frame->y, frame->width, frame->height) : QRect();
    }
    // The panel's frame on the screen.
    QRect frameOnScreen() { return serverFrame(*panel.window()); }
    // What the screen shows where the panel is.
    QImage picture()
    {
        const QRect area = frameOnScreen();
        XImage* image = XGetImage(user.display(), DefaultRootWindow(user.display()), area.x(), area.y(),
                                  unsigned(area.width()), unsigned(area.height()), AllPlanes, ZPixmap);
        if (image == nullptr)
            return QImage();
        QImage result(area.width(), area.height(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                reinterpret_cast<QRgb*>(result.scanLine(y))[x] = 0xFF000000u | std::uint32_t(XGetPixel(image, x, y));
        XDestroyImage(image);
        return result;
    }
    // Kept beside the build's screenshots, and in QC_SHOTS_DIR when that is set.
    static void keep(const QImage& image, const QString& name)
    {
        keepScreenshot(image, "teleprompter-" + name);
        if (const QString shots = qEnvironmentVariable("QC_SHOTS_DIR"); !shots.isEmpty())
            image.save(shots + "/" + name + ".png");
    }
    QPoint onScreen(QPoint logical) const { return QPoint(int(logical.x() * ratio), int(logical.y() * ratio)); }

    QTemporaryDir dir;
    SettingsStore store;
    QuietFollowers followers;
    TeleprompterModel model;
    TeleprompterPanel panel{store};
    test::FakeInput user;
    double ratio = 1;
};

// Each state of the status line, as the panel draws it at its default size and at its smallest:
// the whole sentence, an error on at most two lines, the set speed always there, and the hint
// only beside them, never over them. Screenshots of every state at the default size are kept.
TEST_F(PanelOnScreen, TheStatusLineReadsWhole)
{
    // The longest failure the recogniser gives up with.
    const QString failure = SpeechFollowSource::stoppedSentence("the recogniser couldn't read the sound");
    struct State {
        QString name;
        std::function<void()> enter;
        QString sentence;
        bool error = false;
    };
    const std::vector<State> states = {
        {"speed-paused", [] {}, "40 pt/s"},
        {"speed-playing", [&] { model.togglePlaying(); }, "40 pt/s"},
        {"speed-48", [&] { model.setSpeed(48); }, "48 pt/s"},
        {"listening", [&] { model.setFollowVoice(true); }, QString::fromUtf8("Listening \u2014 start reading")},
        {"following", [&] { followers.last->report(TrackingState::following); }, "Following"},
        {"paraphrasing", [&] { followers.last->report(TrackingState::paraphrasing); }, "Following (in your words)"},
        {"off-script", [&] { followers.last->report(TrackingState::offScript); }, QString::fromUtf8("Off script \u2014 holding")},
        {"lost", [&] { followers.last->report(TrackingState::lost); }, QString::fromUtf8("Lost \u2014 read a line to resume")},
        {"paused", [&] { model.togglePlaying(); }, "Paused"},
        {"error", [&] { followers.last->fail(failure); }, failure, true},
    };
    show();
    PanelWindow* window = panel.window();
    ASSERT_EQ(window->size(), QSize(680, 230));

    const auto check = [&](const State& state, const QString& size) {
        SCOPED_TRACE((state.name + " at " + size).toStdString());
        const StatusLine::Layout status = window->statusLayout();
        const double W = window->width();
        const double H = window->height();
        ASSERT_FALSE(status.status.lines.isEmpty());
        const QString shown = status.status.lines.join(' ');
        // Whole at every size, an error on at most two lines.
        if (state.error) {
            EXPECT_LE(status.status.lines.size(), 2);
        }
        EXPECT_EQ(shown, state.sentence);
        const QFontMetricsF metrics(StatusLine::font(window->font()));
        for (const QString& line : status.status.lines)
            EXPECT_LE(metrics.horizontalAdvance(line), status.status.box.width() + 0.01) << line.toStdString();
        // Inside the panel, left of the hint, the icon before the text.
        EXPECT_GE(status.iconBox.left(), StatusLine::padding - 0.01);
        EXPECT_LE(status.iconBox.right(), status.status.box.left() + 0.01);
        EXPECT_LE(status.status.box.bottom(), H - StatusLine::bottomPadding + 0.01);
        EXPECT_GE(status.status.box.top(), H * 0.5) << "the row stays at the bottom";
        const QString hint = model.followVoice() ? PanelTexts::voiceHint() : PanelTexts::speedHint();
        if (!status.hint.lines.isEmpty()) {
            EXPECT_TRUE(hint.startsWith(status.hint.lines.front())) << status.hint.lines.front().toStdString();
            EXPECT_GE(status.hint.box.left(), status.status.box.right() + StatusLine::gap - 0.01);
            EXPECT_LE(status.hint.box.right(), W - StatusLine::padding + 0.01);
        } else {
            EXPECT_LE(status.status.box.right(), W - StatusLine::padding + 0.01);
        }
    };

    for (const State& state : states) {
        state.enter();
        test::spinEventLoop(0.3);
        check(state, "680 x 230");
        keep(picture(), "status-" + state.name);
    }
    // The smallest panel, in the states that have the longest sentences.
    window->resize(window->minimumSize());
    ASSERT_TRUE(test::waitUntil([&] { return window->size() == QSize(280, 120); }, 60));
    test::spinEventLoop(0.2);
    check(states.back(), "280 x 120");
    keep(picture(), "status-error-smallest");
    model.setFollowVoice(false); // the follower's error goes with it
    model.setFollowVoice(true);
    for (const TrackingState tracking : {TrackingState::idle, TrackingState::paraphrasing, TrackingState::lost}) {
        followers.last->report(tracking);
        test::spinEventLoop(0.1);
        const auto text = PanelTexts::voiceStatus(model).text;
        check({"voice", [] {}, text}, "280 x 120");
    }
    // The two states a take meets before the follower listens, laid out at both sizes.
    for (const QString& sentence : {QString::fromUtf8("Downloading the English speech model\u2026 42 %"),
                                    QString::fromUtf8("Starting\u2026"), QStringLiteral("No words to follow in the script"),
                                    QString::fromUtf8("Not hearing \u2014 restarting the recogniser\u2026")})
        for (const double width : {680.0, 280.0}) {
            const auto status = StatusLine::layout({"mic", sentence, false, PanelTexts::voiceHint()},
                                                   StatusLine::font(window->font()), width, 120);
            EXPECT_EQ(status.status.lines.join(' '), sentence) << width;
        }
}

// A click on a window under a panel just shown reaches that window: the panel, and the frame the
// window manager put it in, let it through from the first moment.
TEST_F(PanelOnScreen, ClicksPassThroughAPanelJustShown)
{
    PressCounter under;
    ASSERT_NO_FATAL_FAILURE(showBeneath(under));
    // A dark backdrop: the whole panel is drawn, so only its input shape lets the click through.
    model.setBackgroundOpacity(0.8);
    show();
    const QPoint target = onScreen(panel.window()->geometry().center());
    user.moveTo(target.x(), target.y());
    user.click();
    EXPECT_TRUE(test::waitUntil([&] { return under.presses == 1; }, 60)) << "presses: " << under.presses;
    // The rounded corners too, and the panel's edge.
    const QRect frame = panel.window()->geometry();
    const QPoint edge = onScreen(QPoint(frame.left() + 3, frame.center().y()));
    user.moveTo(edge.x(), edge.y());
    user.click();
    EXPECT_TRUE(test::waitUntil([&] { return under.presses == 2; }, 60)) << "presses: " << under.presses;
}

// Clicks in the very first moments: the panel is shown again and again, and each time a click
// is made the moment the X server has it mapped, before this program has run anything more. The
// click reaches the window beneath, not the panel nor the frame the window manager put round it.
TEST_F(PanelOnScreen, ClicksTheMomentThePanelMapsReachTheWindowBeneath)
{
    PressCounter under;
    ASSERT_NO_FATAL_FAILURE(showBeneath(under));
    model.setBackgroundOpacity(0.8);
    const auto viewable = [&] {
        XWindowAttributes attributes;
        return panel.window() && XGetWindowAttributes(user.display(), Window(panel.window()->winId()), &attributes)
            && attributes.map_state == IsViewable;
    };
    int reached = 0;
    constexpr int tries = 10;
    for (int i = 0; i < tries; ++i) {
        model.restart();
        panel.show(model);
        // Polled without running this program's events between the last look and the click.
        ASSERT_TRUE(test::waitUntil(viewable, 10));
        // Where the server has it: Qt may hold its place inside the window manager's frame.
        const QPoint target = frameOnScreen().center();
        ASSERT_TRUE(serverFrame(under).contains(target)) << "the panel is not over the window beneath";
        const int before = under.presses;
        user.moveTo(target.x(), target.y());
        user.click();
        if (test::waitUntil([&] { return under.presses > before; }, 30))
            ++reached;
        panel.close();
        test::waitUntil([&] { return !viewable(); }, 60);
    }
    EXPECT_EQ(reached, tries);
}

// Without a compositing manager (the test desktop runs none) the panel cannot blend with what
// lies beneath: it is cut to what it draws, so the window under its light backdrop shows
// through, with the script's white text over it.
TEST_F(PanelOnScreen, WithoutACompositorTheWindowBeneathShows)
{
    PressCounter under; // a plain green window
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    under.setGeometry(visible.center().x() - 400, visible.top(), 800, 400);
    under.show();
    ASSERT_TRUE(test::waitUntil([&] { return under.windowHandle()->isExposed(); }, 60));
    show();
    ASSERT_LT(model.backgroundOpacity(), 0.5);
    const QImage shot = picture();
    keep(shot, "no-compositor");
    int green = 0, white = 0, black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            green += x11::test::near(p, qRgb(0x30, 0xC0, 0x30));
            white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
            black += qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
        }
    const int all = shot.width() * shot.height();
    EXPECT_GT(green, all / 2) << "the window beneath shows through the backdrop";
    EXPECT_GT(white, 500) << "the script's text is drawn";
    EXPECT_LT(black, all / 4) << "no black box";

    // A dark backdrop (above half) keeps the panel whole, its corners cut round.
    model.setBackgroundOpacity(0.8);
    QImage dark;
    test::waitUntil([&] {
        dark = picture();
        return x11::test::near(dark.pixel(dark.width() / 2, dark.height() - 3), qRgb(0, 0, 0), 60);
    }, 60);
    keep(dark, "no-compositor-dark");
    EXPECT_TRUE(x11::test::near(dark.pixel(dark.width() / 2, dark.height() - 3), qRgb(0, 0, 0), 60));
    EXPECT_TRUE(x11::test::near(dark.pixel(0, 0), qRgb(0x30, 0xC0, 0x30))) << "the corner is cut away";
}

// During a take, the clicks that open the panel's menu (Ctrl+right-click) and pick an item in
// it are not recorded, wherever the menu opened; the next click elsewhere is. At scale 2 the
// left-out frame is where the panel is in the screen's pixels.
TEST_F(PanelOnScreen, ItsMenuClicksAreLeftOutOfTheTake)
{
    show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRectF bounds(0, 0, screen.width() * ratio, screen.height() * ratio);
    CursorTracker tracker;
    tracker.ignoredClickAreas = [&](double at) {
        std::vector<QRectF> areas;
        if (auto frame = panel.grabbedFrame(at))
            areas.push_back(*frame);
        return areas;
    };
    // What the tracker has recorded so far, read back from the journal it appends to as it goes.
    const auto journalFile = std::filesystem::path(dir.path().toStdString()) / std::string(PointerJournal::fileName);
    auto journal = PointerJournal::create(journalFile);
    ASSERT_TRUE(journal) << journal.error();
    const auto recorded = [&] {
        const auto text = files::readFile(journalFile);
        return text ? PointerJournal::parse(*text).records : TakeRecords{};
    };
    const double startedAt = HostClock::now();
    tracker.start(bounds, {}, std::move(*journal));
    ASSERT_TRUE(test::waitUntil([&] { return !recorded().samples.empty(); }, 60)) << "the tracker never ticked";

    // Near the panel's bottom-right corner: at scale 2 only the screen's pixels find it there.
    const QRect frame = frameOnScreen();
    const QPoint press(frame.right() - 30, frame.bottom() - 30);
    user.moveTo(press.x(), press.y());
    user.key(XK_Control_L, true);
    ASSERT_TRUE(test::waitUntil([&] { return model.isGrabbed(); }, 60));
    // The panel takes its whole shape again, and the window manager's frame round it follows
    // once it has handled the change: a click before would reach the desktop beneath.
    ASSERT_TRUE(x11::test::letTakeIn());
    ASSERT_TRUE(panel.grabbedFrame());
    EXPECT_EQ(panel.grabbedFrame()->toRect(), frame) << "the left-out frame is the panel on the screen";
    user.click(3);
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 60));
    user.key(XK_Control_L, false);
    ASSERT_TRUE(test::waitUntil([&] { return !model.isGrabbed(); }, 60));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* darker = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Darker")
            darker = action;
    ASSERT_NE(darker, nullptr);
    const QPoint item = onScreen(menu->mapToGlobal(menu->actionGeometry(darker).center()));
    user.moveTo(item.x(), item.y());
    // The menu has taken the pointer in: the item under it is the active one.
    EXPECT_TRUE(test::waitUntil([&] { return menu->activeAction() == darker; }, 60));
    const double pickedAt = HostClock::now();
    user.click();
    EXPECT_TRUE(test::waitUntil([&] { return model.backgroundOpacity() > 0.35; }, 60)) << "the item was picked";
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::activePopupWidget() == nullptr; }, 60));

    // Later, once the menu's clicks are no longer left out, a click elsewhere belongs to the take.
    // A click is judged at the X server's stamp, whole milliseconds of a clock that can read a
    // little behind this one: one made the moment the menu's time ends could still fall in it,
    // so the click waits until that end is a little in the past.
    ASSERT_TRUE(test::waitUntil([&] { return !panel.grabbedFrame(HostClock::now() - 0.02); }, 60));
    // A click made while the menu was open is the menu's however late the record reads it; one
    // from before it opened is not.
    EXPECT_TRUE(panel.grabbedFrame(pickedAt)) << "a pick read late counts as the take's";
    EXPECT_FALSE(panel.grabbedFrame(startedAt)) << "a click before the menu opened is the take's";
    user.moveTo(40, int(bounds.height()) - 40);
    user.click();
    // Read by the tracker: its release is recorded.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto releases = recorded().releases;
        return std::any_of(releases.begin(), releases.end(),
                           [&](const ClickEvent& r) { return std::abs(r.x - 40 / bounds.width()) < 0.002; });
    }, 60)) << "the tracker never read the click away from the teleprompter";
    const CursorTracker::Result record = tracker.stop();
    ASSERT_EQ(record.clicks.size(), 1u) << "only the click away from the teleprompter";
    EXPECT_NEAR(record.clicks[0].x, 40 / bounds.width(), 0.002);
}

// The panel is on every virtual desktop: switching to another one leaves it on the screen.
TEST_F(PanelOnScreen, ItIsOnEveryDesktop)
{
    show();
    const Window window = Window(panel.window()->winId());
    const Atom desktop = XInternAtom(user.display(), "_NET_WM_DESKTOP", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(user.display(), window, desktop, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                 &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(std::uint32_t(*reinterpret_cast<unsigned long*>(data)), 0xFFFFFFFFu);
    XFree(data);

    ASSERT_EQ(std::system("wmctrl -s 1"), 0);
    // Once the window manager has switched (and so has unmapped what is not on every desktop).
    const auto currentDesktop = [&]() -> long {
        const Atom current = XInternAtom(user.display(), "_NET_CURRENT_DESKTOP", False);
        Atom kind = 0;
        int bits = 0;
        unsigned long items = 0, left = 0;
        unsigned char* value = nullptr;
        long desk = -1;
        if (XGetWindowProperty(user.display(), DefaultRootWindow(user.display()), current, 0, 1, False, XA_CARDINAL,
                               &kind, &bits, &items, &left, &value) == Success && value && items == 1)
            desk = long(*reinterpret_cast<unsigned long*>(value));
        if (value)
            XFree(value);
        return desk;
    };
    ASSERT_TRUE(test::waitUntil([&] { return currentDesktop() == 1; }, 60)) << "the desktop did not switch";
    ASSERT_TRUE(x11::test::letTakeIn());
    XWindowAttributes attributes{};
    XGetWindowAttributes(user.display(), window, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable) << "still shown on the second desktop";
    std::system("wmctrl -s 0");
}

// A line step glides to the next line instead of jumping there.
TEST_F(PanelOnScreen, ALineStepGlides)
{
    model.setFontSize(40);
    model.setBackgroundOpacity(1);
    show();
    auto* window = static_cast<PanelWindow*>(panel.window());
    const double before = window->drawnOffset();
    model.step(1);
    const double line = 40 * 1.45;
    EXPECT_DOUBLE_EQ(model.offset(), before + line) << "the model is there at once";
    // The glide's own values, on a clock the test drives: it starts where the text was drawn
    // and eases to the new line without overshooting.
    QVariantAnimation& glide = window->lineGlide();
    ASSERT_EQ(glide.state(), QAbstractAnimation::Running);
    glide.pause();
    std::vector<double> drawn;
    for (int ms = 0; ms <= glide.duration(); ms += glide.duration() / 8) {
        glide.setCurrentTime(ms);
        drawn.push_back(window->drawnOffset());
    }
    std::string seen;
    for (double y : drawn)
        seen += std::to_string(y) + " ";
    EXPECT_NEAR(drawn.front(), before, 0.5) << seen;
    EXPECT_NEAR(drawn.back(), before + line, 0.5) << seen;
    for (std::size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE(drawn[i], drawn[i - 1] - 1e-9) << seen;
    const int between = int(std::count_if(drawn.begin(), drawn.end(), [&](double y) {
        return y > before + 2 && y < before + line - 2;
    }));
    EXPECT_GE(between, 4) << seen;
    glide.resume();
    // And on screen the text comes to rest a line on.
    ASSERT_TRUE(test::waitUntil([&] { return glide.state() == QAbstractAnimation::Stopped; }, 60));
    EXPECT_DOUBLE_EQ(window->drawnOffset(), before + line);
}

// A script of 100,000 words shows its first lines as the panel is first painted, and once the
// rest is laid out the text scrolls into it: far down, lines are drawn there too.
TEST_F(PanelOnScreen, AHundredThousandWordScriptShowsItsFirstLinesAtOnce)
{
    QString lines;
    for (int i = 0; i < 10'000; ++i)
        lines += QStringLiteral("Line %1 of the long script, read at the pace of the reader.\n").arg(i);
    model.setScript(lines);
    model.setBackgroundOpacity(1);
    ASSERT_GE(model.document()->words.size(), 100'000u);
    const auto inked = [&] {
        const QImage shot = picture();
        int bright = 0;
        for (int y = 0; y < shot.height() / 2; ++y)
            for (int x = 0; x < shot.width(); ++x)
                bright += qGray(shot.pixel(x, y)) > 180;
        return std::make_pair(shot, bright);
    };
    show();
    auto [first, firstInk] = inked();
    keep(first, "long-script-first");
    EXPECT_GT(firstInk, 400) << "no text on the panel as it was first shown";
    auto* window = static_cast<PanelWindow*>(panel.window());
    EXPECT_FALSE(window->text().complete()) << "laid out whole before the panel showed";
    ASSERT_TRUE(test::waitUntil([&] { return window->text().complete(); }, 60));
    ASSERT_TRUE(model.layout().has_value());
    // Every line, the last paragraph's too (thirteen words each).
    EXPECT_GE(model.layout()->lineTops.size(), 10'000u);
    EXPECT_GE(model.layout()->lineFirstWord.back(), int(model.document()->words.size()) - 13) << "the model has every line";
    model.step(8'000);
    EXPECT_GT(model.offset(), 8'000 * model.lineStep() - 1);
    ASSERT_TRUE(test::waitUntil([&] { return window->drawnOffset() == model.offset(); }, 60));
    ASSERT_TRUE(x11::test::letTakeIn());
    auto [far, farInk] = inked();
    keep(far, "long-script-far");
    EXPECT_GT(farInk, 400) << "no text far down the script";
}

// Without a compositing manager, every frame of the moving text that another client of the X
// server can take (a screen recorder, this test) is whole: the window's shape and its picture
// change together, so no letter is cut to an old shape and no part of the new text shows the
// window beneath it. Frames are taken on a thread of their own with the server held, so that
// each is the window's shape and pixels at one moment.
TEST_F(PanelOnScreen, MovingTextIsWholeInEveryFrame)
{
    PressCounter under; // a plain green window
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    under.setGeometry(visible.center().x() - 400, visible.top(), 800, 400);
    under.show();
    ASSERT_TRUE(test::waitUntil([&] { return under.windowHandle()->isExposed(); }, 60));
    model.setFontSize(40);
    ASSERT_LT(model.backgroundOpacity(), 0.5);
    show();
    const QRect area = frameOnScreen();
    ASSERT_FALSE(area.isEmpty());
    const auto window = ::Window(panel.window()->winId());

    // The text moving at a set speed (the frames are taken once it moves: starting and stopping
    // change the panel's shape once each, which the window manager's frame follows a moment later).
    model.setSpeed(90);
    model.togglePlaying();
    auto* panelWindow = static_cast<PanelWindow*>(panel.window());
    const double still = panelWindow->drawnOffset();
    ASSERT_TRUE(test::waitUntil([&] { return panelWindow->drawnOffset() > still + 1; }, 60)) << "the text never moved";
    std::atomic<bool> done{false};
    std::atomic<int> moved{0};
    int frames = 0, torn = 0;
    QImage firstTorn, moving;
    std::thread grabber([&] {
        ::Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        QImage last;
        while (!done.load()) {
            XGrabServer(display);
            XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                                      unsigned(area.height()), AllPlanes, ZPixmap);
            int count = 0, ordering = 0;
            XRectangle* shape = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
            XUngrabServer(display);
            XFlush(display);
            if (image != nullptr) {
                QImage frame(area.width(), area.height(), QImage::Format_RGB32);
                for (int y = 0; y < area.height(); ++y)
                    for (int x = 0; x < area.width(); ++x)
                        reinterpret_cast<QRgb*>(frame.scanLine(y))[x] = 0xFF000000u | std::uint32_t(XGetPixel(image, x, y));
                XDestroyImage(image);
                // Inside the shape only the panel's own pixels: white, grey, black, orange.
                int beneath = 0;
                QImage marked = frame;
                for (int r = 0; r < count; ++r)
                    for (int y = shape[r].y; y < shape[r].y + shape[r].height && y < frame.height(); ++y)
                        for (int x = shape[r].x; x < shape[r].x + shape[r].width && x < frame.width(); ++x)
                            if (x11::test::near(frame.pixel(x, y), qRgb(0x30, 0xC0, 0x30), 40)) {
                                ++beneath;
                                marked.setPixel(x, y, qRgb(255, 0, 255));
                            }
                if (beneath > 0 && std::getenv("QC_TORN_DEBUG"))
                    std::fprintf(stderr, "torn: %d pixels, %d rects\n", beneath, count);
                ++frames;
                if (!last.isNull() && frame != last) {
                    ++moved;
                    moving = frame;
                }
                if (beneath > 0) {
                    ++torn;
                    if (firstTorn.isNull())
                        firstTorn = marked;
                }
                last = frame;
            }
            if (shape != nullptr)
                XFree(shape);
        }
        XCloseDisplay(display);
    });
    // It scrolls (for at least 1.5 s and until frames of it moving were taken), then steps a
    // line back and forth, each glide to its end.
    test::spinEventLoop(1.5);
    test::waitUntil([&] { return moved > 10; }, 60);
    for (int i = 0; i < 4; ++i) {
        model.step(i % 2 == 0 ? 1 : -1);
        test::waitUntil([&] { return panelWindow->lineGlide().state() == QAbstractAnimation::Stopped; }, 60);
    }
    done = true;
    grabber.join();
    std::printf("frames %d, moved %d, torn %d\n", frames, moved.load(), torn);
    if (!firstTorn.isNull())
        keep(firstTorn, "torn-frame");
    if (!moving.isNull())
        keep(moving, "moving-no-compositor");
    EXPECT_GT(moved.load(), 10) << "the text moved while frames were taken";
    EXPECT_EQ(torn, 0) << "of " << frames << " frames";
}

} // namespace
} // namespace qc::teleprompter
