// The capture bar of the shipped application as a person meets it on an X desktop: warnings
// that can be read, keys that reach it from other applications, a bar that comes back when the
// application is started again, a background click that leaves it where it was, and links that
// say in the log why they did nothing.
#include "support/ApplicationErrors.h"
#include "support/BuildTree.h"
#include "support/EventLoop.h"
#include "support/OrcaSpeech.h"
#include "support/ScreenReaderProcess.h"
#include "support/ShortLivedCopy.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "model/package/RecordingsFolder.h"
#include "model/pointer/CursorTrack.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <climits>
#include <fstream>
#include <map>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Last: their X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/x11/EventsHandled.h"
#include "support/x11/ScreenCheck.h"
#include "support/x11/TestWindows.h"

#include <atspi/atspi-constants.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

using qc::test::waitUntil;

// How long a check waits for what the bar shows or does: only a bound on a failure, as long as a
// busy machine may need.
constexpr double kPatience = 30;

std::string logText()
{
    QFile file(QString::fromStdString(
        (std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Quellcast" / "Logs" / "Quellcast.log").string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

bool logHas(const std::string& text, std::size_t from, double seconds = 30)
{
    return waitUntil([&] { const auto log = logText(); return log.size() > from && log.find(text, from) != std::string::npos; },
                   seconds);
}

using qc::test::runCopy;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    Window id = None;
    bool operator==(const Box&) const = default;
};

// A viewable window with this name anywhere under `window`, with its place on the root.
std::optional<Box> findWindow(Display* display, Window window, const std::string& name)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        char* title = nullptr;
        if (XFetchName(display, window, &title) && title) {
            const bool match = name == title;
            XFree(title);
            if (match) {
                int x = 0, y = 0;
                Window child;
                XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
                return Box{x, y, attributes.width, attributes.height, window};
            }
        }
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<Box> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findWindow(display, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

// The override-redirect windows on screen now (menus, popovers, tooltips).
std::vector<Box> floatingWindows(Display* display)
{
    std::vector<Box> out;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.override_redirect)
            out.push_back({a.x, a.y, a.width, a.height, children[i]});
    }
    if (children)
        XFree(children);
    return out;
}

struct Picture {
    XImage* image = nullptr;
    ~Picture()
    {
        if (image)
            XDestroyImage(image);
    }
    unsigned long at(int x, int y) const { return XGetPixel(image, x, y); }
};

// Pixels of the screen whose colour `test` accepts, inside the box.
template <class Test>
std::vector<std::pair<int, int>> pixels(Display* display, const Box& box, Test test)
{
    Picture picture{XGetImage(display, DefaultRootWindow(display), box.x, box.y, unsigned(box.width),
                              unsigned(box.height), AllPlanes, ZPixmap)};
    std::vector<std::pair<int, int>> found;
    if (!picture.image)
        return found;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            const unsigned long p = picture.at(x, y);
            if (test(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)))
                found.push_back({box.x + x, box.y + y});
        }
    return found;
}

class BarInUse : public ::testing::Test {
protected:
    void start(const QStringList& arguments = {}, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        // The user's go-ahead for the keyboard and caret data a take records.
        QProcess::execute(QStringLiteral("gdbus"),
                          {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                           "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"});
        logStart_ = logText().size();
        // The setup window of a first launch would come up over the bar and take the keyboard.
        auto& store = qc::SettingsStore::application();
        if (!std::filesystem::exists(store.file())) {
            std::filesystem::create_directories(store.file().parent_path());
            std::ofstream(store.file()) << R"({"setupShown": true})";
        }
        // The tests' links stand for the user's own programs, which the user let start takes.
        store.setValue("recordLinks", "allowed");
        app_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        errors_.attach(app_);
        app_.setProcessEnvironment(environment);
        app_.start(QString::fromStdString(qc::test::quellcastExecutable().string()), arguments);
        ASSERT_TRUE(app_.waitForStarted(30000));
        ASSERT_TRUE(logHas("app: started", logStart_)) << logText();
        ASSERT_TRUE(waitUntil([&] { return bar().has_value(); }, kPatience));
        // The bar's first paint is done once it has handled its first events.
        ASSERT_TRUE(barTookItIn());
    }

    // Settings with none of the user's choices, only the setup window already seen.
    static void forgetChoices()
    {
        auto& store = qc::SettingsStore::application();
        std::filesystem::create_directories(store.file().parent_path());
        std::ofstream(store.file()) << R"({"setupShown": true})";
    }

    // Hide Bar, chosen from the product menu as a person does.
    void hideBarFromItsMenu();
    void linkTakeLeavesTheKeyboardWithTheUsersApplication(bool hideBar);

    void TearDown() override
    {
        if (app_.state() != QProcess::NotRunning) {
            app_.terminate();
            app_.waitForFinished(30000);
        }
        errors_.check();
    }

    std::optional<Box> bar() const { return findWindow(user.display(), DefaultRootWindow(user.display()), "Capture Bar"); }

    // Waits until a window is on the screen and the window manager manages it, so that it can
    // be given the keyboard.
    bool shownAndManaged(Window window) const
    {
        return waitUntil(
            [&] {
                XWindowAttributes attributes;
                return XGetWindowAttributes(user.display(), window, &attributes) && attributes.map_state == IsViewable &&
                       qc::x11::test::managedByWindowManager(user.display(), std::uint32_t(window));
            },
            kPatience);
    }

    // Whether the application has handled everything sent to it so far, and the window manager
    // what the application asked of it then.
    bool barTookItIn() const
    {
        const auto box = bar();
        return box && qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(box->id));
    }

    // The window with the keyboard, and its title.
    Window focusedWindow() const
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(user.display(), &focused, &revert);
        return focused;
    }
    // The window the window manager calls active.
    Window activeWindow() const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(user.display(), DefaultRootWindow(user.display()),
                           XInternAtom(user.display(), "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data);
        const Window window = count == 1 ? *reinterpret_cast<Window*>(data) : None;
        if (data)
            XFree(data);
        return window;
    }
    // Asks the window manager to make `window` the active one, as a click on it or a pager does.
    void activate(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(user.display(), "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the window manager does not second-guess it
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(user.display(), DefaultRootWindow(user.display()), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(user.display(), False);
    }
    std::string focusedName() const
    {
        const Window focused = focusedWindow();
        char* title = nullptr;
        std::string name;
        if (focused > PointerRoot && XFetchName(user.display(), focused, &title) && title) {
            name = title;
            XFree(title);
        }
        return name;
    }
    // Whether some program holds the keyboard (an open menu does): a grab of our own is
    // refused then, and let go at once otherwise.
    // Whether another client holds a grab of the keyboard. The probe asks for a grab at a time
    // ahead of the server's, which the server turns down only after it has looked for another
    // client's grab: the probe never holds the keyboard itself, even for a moment in which the
    // application's own grab would then fail.
    bool keyboardGrabbed() const
    {
        ::Display* probe = XOpenDisplay(DisplayString(user.display()));
        if (!probe)
            return false;
        const Window clock = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(probe, clock, PropertyChangeMask);
        XChangeProperty(probe, clock, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent changed;
        XWindowEvent(probe, clock, PropertyChangeMask, &changed);
        const Time ahead = changed.xproperty.time + 3600 * 1000;
        const int grab = XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync, ahead);
        if (grab == GrabSuccess)
            XUngrabKeyboard(probe, CurrentTime);
        XCloseDisplay(probe);
        return grab == AlreadyGrabbed;
    }
    // Ctrl+Shift+0, the key that brings the bar forward from anywhere.
    void pressBarKey()
    {
        user.key(XK_Control_L, true);
        user.key(XK_Shift_L, true);
        user.tap(XK_0);
        user.key(XK_Shift_L, false);
        user.key(XK_Control_L, false);
    }

    qc::test::FakeInput user;
    qc::test::ApplicationErrors errors_;
    QProcess app_;
    std::size_t logStart_ = 0;
};

// What a screen reader hears from the application, line by line, descriptions included.
class Heard {
public:
    bool ready() { return lines_.ready(); }
    // Waits for a line that holds every one of `parts`, at most `seconds`, and gives it; the
    // lines heard before it go.
    std::optional<QString> waitFor(const std::vector<QString>& parts, double seconds = kPatience)
    {
        return next([&](const QString& line) {
            return std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return line.contains(p); });
        }, seconds);
    }
    // Waits for the keyboard to move on: the next "focused on" line that names another control
    // than the last one heard taking the keyboard. A control heard taking it again (its window
    // was activated once more, as a busy window manager does) is not a move; counted as one, it
    // leaves every later step one control behind the keys.
    std::optional<QString> nextFocus(double seconds = kPatience)
    {
        return next([&](const QString& line) { return isFocus(line) && nameOf(line) != focused_; }, seconds);
    }
    // Forgets the lines heard so far, read or not.
    void drop()
    {
        for (const QByteArray& line : lines_.read(50))
            pending_.push_back(QString::fromUtf8(line));
        for (const QString& line : pending_)
            take(line);
        pending_.clear();
    }
    std::string seen() const { return seen_.toStdString(); }

private:
    static bool isFocus(const QString& line) { return line.contains(QStringLiteral("focused\ton")); }
    static QString nameOf(const QString& line) { return line.section(QLatin1Char('\t'), 3, 3); }
    void take(const QString& line)
    {
        seen_ += line + "\n";
        if (isFocus(line))
            focused_ = nameOf(line);
    }
    template <typename Wanted>
    std::optional<QString> next(const Wanted& wanted, double seconds)
    {
        std::optional<QString> found;
        waitUntil([&] {
            for (const QByteArray& line : lines_.read(50))
                pending_.push_back(QString::fromUtf8(line));
            while (!found && !pending_.empty()) {
                const QString line = pending_.front();
                pending_.erase(pending_.begin());
                if (wanted(line))
                    found = line;
                take(line);
            }
            return found.has_value();
        }, seconds);
        return found;
    }

    qc::test::HeardLines lines_{QStringLiteral("Quellcast"), {QStringLiteral("--descriptions")}};
    std::vector<QString> pending_;
    QString seen_;
    // The control the last "focused on" line named.
    QString focused_;
};

void BarInUse::hideBarFromItsMenu()
{
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    const Box box = *bar();
    // Hide Bar is the menu's second entry from the end.
    user.moveTo(box.x + 28 + 7 + 19, box.y + box.height / 2);
    user.click();
    ASSERT_TRUE(waitUntil([&] { return !floatingWindows(user.display()).empty(); }, kPatience)) << "the menu did not open";
    // The menu takes the keys once the application has seen it mapped, and only through its
    // grab of the keyboard: the bar never has the focus, so keys typed before the grab holds,
    // or when it failed, reach another window and the menu is never heard.
    ASSERT_TRUE(barTookItIn());
    ASSERT_TRUE(waitUntil([&] { return keyboardGrabbed(); }, kPatience)) << "the open menu holds no grab of the keyboard";
    user.tap(XK_Up);
    user.tap(XK_Up);
    // Return once the reader hears the menu on Hide Bar: on a busy machine a Return typed
    // straight after the arrows left the bar shown.
    ASSERT_TRUE(heard.waitFor({"focused\ton", "\tHide Bar\t"})) << heard.seen();
    user.tap(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return !bar(); }, kPatience)) << "Hide Bar left the bar";
}


bool yellow(int r, int g, int b) { return r > 230 && g > 180 && g < 225 && b < 60; }

TEST_F(BarInUse, TheWarningSentenceShowsOnHoverAndOnClick)
{
    const auto plain = std::filesystem::path(QDir::homePath().toStdString()) / "Holiday";
    std::filesystem::create_directories(plain);
    start({QString::fromStdString(plain.string())});
    ASSERT_TRUE(logHas("app: started", logStart_));

    // The triangle is the bar's only yellow. The bar may still grow and re-centre as its source
    // is named: the sign's place is taken once two looks 0.3 s apart agree on it and on the bar.
    const auto sign = [&]() -> std::optional<std::pair<Box, std::pair<int, int>>> {
        const auto box = bar();
        if (!box)
            return std::nullopt;
        const auto triangle = pixels(user.display(), *box, [](int r, int g, int b) { return yellow(r, g, b); });
        if (triangle.empty())
            return std::nullopt;
        long sx = 0, sy = 0;
        for (const auto& [x, y] : triangle)
            sx += x, sy += y;
        return std::pair{*box, std::pair{int(sx / long(triangle.size())), int(sy / long(triangle.size()))}};
    };
    std::optional<std::pair<Box, std::pair<int, int>>> seen;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto first = sign();
            QThread::msleep(300);
            seen = sign();
            return first && seen && *first == *seen;
        },
        kPatience))
        << "no warning sign on the bar";
    const Box barBox = seen->first;
    const auto [tx, ty] = seen->second;

    // A panel with light words on it above the bar.
    const auto sentenceShown = [&] {
        for (const Box& box : floatingWindows(user.display()))
            if (box.y + box.height <= barBox.y + 40 && box.width >= 200
                && pixels(user.display(), box, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }).size() > 50)
                return true;
        return false;
    };
    user.moveTo(barBox.x + 5, barBox.y - 200);
    // Nothing shows once the application has taken the move in and drawn all it would for it.
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(barBox.id)))
        << "the application did not take the move in";
    ASSERT_FALSE(sentenceShown());
    user.moveTo(tx, ty);
    const auto describe = [&] {
        std::string text = "pointer at " + std::to_string(tx) + "," + std::to_string(ty) + "; floating:";
        for (const Box& box : floatingWindows(user.display()))
            text += " " + std::to_string(box.width) + "x" + std::to_string(box.height) + "+" + std::to_string(box.x) + "+"
                + std::to_string(box.y);
        return text;
    };
    EXPECT_TRUE(waitUntil(sentenceShown, kPatience)) << "hovering shows the sentence; " << describe();
    user.click();
    EXPECT_TRUE(waitUntil([&] { return !sentenceShown(); }, kPatience)) << "a click while it shows closes it";
    user.click();
    EXPECT_TRUE(waitUntil(sentenceShown, kPatience)) << "a click shows it again";
    user.moveTo(barBox.x + 5, barBox.y - 200);
    EXPECT_TRUE(waitUntil([&] { return !sentenceShown(); }, kPatience)) << "leaving closes it";
}

TEST_F(BarInUse, FromAnotherApplicationTheBarIsBroughtForwardThenControlReturnStartsATake)
{
    start();
    qc::x11::test::TestWindow other(user.display(), {.title = "Notes", .appName = "Notes"});
    ASSERT_TRUE(shownAndManaged(other.id())) << "the other application\'s window did not come up";
    XSetInputFocus(user.display(), other.id(), RevertToParent, CurrentTime);
    XSync(user.display(), False);
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == other.id(); }, kPatience));
    // Ctrl+Return stays the other application's own key.
    user.key(XK_Control_L, true);
    user.tap(XK_Return);
    user.key(XK_Control_L, false);
    ASSERT_TRUE(barTookItIn());
    EXPECT_FALSE(logHas("recording started", logStart_, 1.5)) << logText();

    pressBarKey();
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
    ASSERT_TRUE(barTookItIn());
    user.key(XK_Control_L, true);
    user.tap(XK_Return);
    user.key(XK_Control_L, false);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
}

TEST_F(BarInUse, StartingAgainBringsAHiddenBarBack)
{
    start();
    ASSERT_NO_FATAL_FAILURE(hideBarFromItsMenu());
    EXPECT_EQ(runCopy({}), 0);
    // A second start under a loaded machine can take a while: the limit only bounds a failure.
    EXPECT_TRUE(waitUntil([&] { return bar().has_value(); }, 30)) << logText();
}

// A take another program starts with a link is never out of sight: after Hide Bar the bar comes
// back for it, and a grab of the whole screen during the take shows the bar saying it records.
TEST_F(BarInUse, ALinkTakeShowsTheBarTheUserHid)
{
    start();
    ASSERT_NO_FATAL_FAILURE(hideBarFromItsMenu());
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=1920&h=1080&countdown=0&name=Unseen"}), 0);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    ASSERT_TRUE(waitUntil([&] { return bar().has_value(); }, kPatience)) << "the take runs unseen; " << logText();
    EXPECT_TRUE(logHas("remote: the capture bar shows the take a link started", logStart_)) << logText();
    ASSERT_TRUE(barTookItIn());
    const QImage screen = qc::x11::test::rootImage(user.display());
    qc::x11::test::keepScreenshot(screen, QStringLiteral("link-take-bar-after-hide"));
    const Box box = *bar();
    const auto lit = pixels(user.display(), box, [](int r, int g, int b) { return r + g + b > 120; });
    EXPECT_GT(lit.size(), std::size_t(box.width * box.height / 20)) << "the grab shows no bar";
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
}

// A take a link started records what the user does in their own application and leaves it the
// keyboard: on a first start the setup window is still open when the link comes, and the take
// closing it must not hand the keyboard to the bar; with the bar shown and after Hide Bar.
void BarInUse::linkTakeLeavesTheKeyboardWithTheUsersApplication(bool hideBar)
{
    forgetChoices();
    qc::SettingsStore::application().remove("setupShown");
    ASSERT_NO_FATAL_FAILURE(start());
    std::optional<Box> setup;
    ASSERT_TRUE(waitUntil([&] { return (setup = findWindow(user.display(), DefaultRootWindow(user.display()),
                                                          "Set up Quellcast")).has_value(); }, kPatience))
        << "no setup window on a first start";
    // The first start has settled once the application has read that the setup window is
    // mapped (it asks for the keyboard then, which on a busy machine comes after the window is
    // seen) and the window has the keyboard.
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(setup->id)));
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == setup->id; }, kPatience))
        << "the setup window did not get the keyboard: " << focusedName();
    if (hideBar)
        ASSERT_NO_FATAL_FAILURE(hideBarFromItsMenu());
    qc::x11::test::TestWindow notes(user.display(), {.title = "Notes", .appName = "Notes"});
    ASSERT_TRUE(shownAndManaged(notes.id())) << "the other application\'s window did not come up";
    // The keys the user types, as the other application gets them.
    ::Display* own = XOpenDisplay(DisplayString(user.display()));
    ASSERT_NE(own, nullptr);
    XSelectInput(own, notes.id(), KeyPressMask);
    XSync(own, False);
    activate(notes.id());
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == notes.id() && activeWindow() == notes.id(); }, kPatience))
        << "the other application did not get the keyboard: " << focusedName();
    // Once the application has handled all it was sent, the keyboard is still where the user put it.
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(setup->id)));
    ASSERT_EQ(focusedWindow(), notes.id()) << "the keyboard went back to " << focusedName();

    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=1920&h=1080&countdown=0&name=Typing"}), 0);
    ASSERT_TRUE(logHas("remote: the capture bar shows the take a link started", logStart_)) << logText();
    ASSERT_TRUE(waitUntil([&] { return !findWindow(user.display(), DefaultRootWindow(user.display()), "Set up Quellcast")
                                     .has_value(); }, kPatience))
        << "the take left the setup window on screen";
    // By the time the application has handled what it had queued, and the window manager what
    // it was asked, a keyboard handed to the bar as the setup window went would be there.
    ASSERT_TRUE(barTookItIn());
    EXPECT_EQ(focusedWindow(), notes.id()) << "the keyboard went to " << focusedName();
    EXPECT_EQ(activeWindow(), notes.id());

    const std::vector<KeySym> typed{XK_h, XK_e, XK_l, XK_l, XK_o};
    for (KeySym key : typed)
        user.tap(key);
    std::vector<KeySym> got;
    waitUntil([&] {
        while (XPending(own)) {
            XEvent event;
            XNextEvent(own, &event);
            if (event.type == KeyPress)
                got.push_back(XLookupKeysym(&event.xkey, 0));
        }
        return got.size() >= typed.size();
    }, kPatience);
    XCloseDisplay(own);
    EXPECT_EQ(got, typed) << "the typing did not all reach the user\'s application";
    EXPECT_EQ(focusedWindow(), notes.id()) << "the keyboard went to " << focusedName();
    EXPECT_EQ(activeWindow(), notes.id());
    EXPECT_TRUE(bar().has_value()) << "the take runs unseen";
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
}

TEST_F(BarInUse, ALinkTakeLeavesTheKeyboardWithTheUsersApplication)
{
    linkTakeLeavesTheKeyboardWithTheUsersApplication(false);
}

TEST_F(BarInUse, ALinkTakeAfterHideBarLeavesTheKeyboardWithTheUsersApplication)
{
    linkTakeLeavesTheKeyboardWithTheUsersApplication(true);
}

TEST_F(BarInUse, AQuickClickOnTheBackgroundLeavesTheBarWhereItIs)
{
    start();
    const Box before = *bar();
    // The capsule's padding, left of the first control.
    const int x = before.x + 28 + 3, y = before.y + before.height / 2;
    user.moveTo(x, y);
    user.button(1, true);
    QThread::msleep(10);
    user.button(1, false);
    for (int step = 1; step <= 10; ++step) {
        user.moveTo(x + step * 20, y - step * 15);
        QThread::msleep(30);
    }
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(before.id)))
        << "the application did not take the click in";
    EXPECT_EQ(bar(), before) << "the bar followed the pointer after the click";

    // A real drag still moves it by as much as the pointer went.
    user.moveTo(x, y);
    user.button(1, true);
    for (int step = 1; step <= 10; ++step) {
        user.moveTo(x - step * 10, y - step * 10);
        QThread::msleep(20);
    }
    user.button(1, false);
    ASSERT_TRUE(waitUntil([&] { return bar() && bar()->x == before.x - 100; }, kPatience));
    EXPECT_EQ(bar()->y, before.y - 100);
}

// openbox holds a click on a window back until it has seen whether the press is its own; on a
// busy machine the release then reaches the bar carrying the place the pointer went on to. Here
// openbox is stopped over the click, the worst of a busy machine.
TEST_F(BarInUse, AQuickClickWhileTheWindowManagerIsBusyLeavesTheBarWhereItIs)
{
    start();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(user.display(), DefaultRootWindow(user.display()),
                       XInternAtom(user.display(), "_OPENBOX_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                       &count, &after, &data);
    ASSERT_EQ(count, 1u) << "openbox gives no process id";
    const pid_t openbox = pid_t(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    const Box before = *bar();
    const int x = before.x + 28 + 3, y = before.y + before.height / 2;
    user.moveTo(x, y);
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(before.id)))
        << "the application did not take the move in";
    ASSERT_EQ(kill(openbox, SIGSTOP), 0);
    user.button(1, true);
    QThread::msleep(10);
    user.button(1, false);
    for (int step = 1; step <= 10; ++step) {
        user.moveTo(x + step * 20, y - step * 15);
        QThread::msleep(30);
    }
    ASSERT_EQ(kill(openbox, SIGCONT), 0);
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(before.id)))
        << "the application did not take the click in";
    const Box now = *bar();
    EXPECT_EQ(now, before) << "the bar moved by " << now.x - before.x << ", " << now.y - before.y;
}

TEST_F(BarInUse, LinksThatDoNothingSayWhyInTheLog)
{
    start();
    EXPECT_EQ(runCopy({"quellcast://record?x=9000&y=9000&w=320&h=240&countdown=0"}), 0);
    EXPECT_TRUE(logHas("remote: record ignored, the area (9000, 9000, 320, 240) lies on no screen", logStart_))
        << logText();
    EXPECT_EQ(runCopy({"quellcast://bogus"}), 0);
    EXPECT_TRUE(logHas("remote: ignored quellcast://bogus", logStart_)) << logText();
    EXPECT_EQ(logText().find("recording started", logStart_), std::string::npos);
}

// A link records its own area, and afterwards the bar offers the source the user had chosen.
TEST_F(BarInUse, ALinkTakeLeavesTheBarsSourceAsItWas)
{
    start();
    // The stored source: the text after "captureMode" in the settings file.
    const auto settings = [] {
        std::ifstream file(qc::SettingsStore::application().file());
        const std::string text(std::istreambuf_iterator<char>(file), {});
        const auto at = text.find("\"captureMode\"");
        return at == std::string::npos ? std::string() : text.substr(at, 30);
    };
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=320&h=240&countdown=0"}), 0);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    EXPECT_NE(settings().find("\"area\""), std::string::npos) << settings();
    QThread::msleep(1000);
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(logHas("recording stopped", logStart_)) << logText();
    EXPECT_TRUE(waitUntil([&] { return settings().find("\"area\"") == std::string::npos; }, kPatience))
        << settings();
}

// From another application, Ctrl+Shift+0 puts the keyboard in the bar.
TEST_F(BarInUse, AGlobalKeyPutsTheKeyboardInTheBar)
{
    start();
    qc::x11::test::TestWindow other(user.display(), {.title = "Notes", .appName = "Notes"});
    ASSERT_TRUE(shownAndManaged(other.id())) << "the other application\'s window did not come up";
    XSetInputFocus(user.display(), other.id(), RevertToParent, CurrentTime);
    XSync(user.display(), False);
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == other.id(); }, kPatience));
    pressBarKey();
    EXPECT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
}

// At scale 2 the teleprompter's popover is taller than the room above the bar or below it; it
// opens inside the screen all the same.
TEST_F(BarInUse, TheTeleprompterPopoverLiesInsideTheScreenAtScaleTwo)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", "2");
    start({}, environment);
    const Box box = *bar();
    const int screenWidth = DisplayWidth(user.display(), DefaultScreen(user.display()));
    const int screenHeight = DisplayHeight(user.display(), DefaultScreen(user.display()));
    // The popover is 360 points wide, 720 pixels here: the one floating window that wide.
    const auto popover = [&]() -> std::optional<Box> {
        for (const Box& floating : floatingWindows(user.display()))
            if (floating.width >= 700)
                return floating;
        return std::nullopt;
    };
    // The teleprompter's button where a screen reader finds it, right-clicked as a person would.
    const auto tree = qc::test::readAccessibleTree(QStringLiteral("Quellcast"), true);
    const auto* button = qc::test::findNode(tree, [](const qc::test::AccessibleNode& n) {
        return n.name == QLatin1String("Teleprompter") && n.extents && !n.extents->isEmpty();
    });
    ASSERT_NE(button, nullptr) << "no Teleprompter button in the bar's accessible tree";
    // Told in pixels of the screen, where the bar shows it.
    const QRect place = *button->extents;
    const QRect bar(box.x, box.y, box.width, box.height);
    ASSERT_TRUE(bar.contains(place)) << "the Teleprompter button is told at " << place.x() << "," << place.y() << ", the bar is at "
                                     << bar.x() << "," << bar.y();
    user.moveTo(place.center().x(), place.center().y());
    user.click(3);
    ASSERT_TRUE(barTookItIn());
    ASSERT_TRUE(waitUntil([&] { return popover().has_value(); }, kPatience)) << "no teleprompter popover opened";
    const std::optional<Box> shown = popover();
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->x, 0);
    EXPECT_GE(shown->y, 0);
    EXPECT_LE(shown->x + shown->width, screenWidth);
    EXPECT_LE(shown->y + shown->height, screenHeight) << "the popover runs off the bottom of the screen";
}

// The bar never has the focus, yet hovering a control shows its help.
TEST_F(BarInUse, HelpShowsOnHoverWithoutTheFocus)
{
    start();
    const Box box = *bar();
    user.moveTo(box.x + 5, box.y - 200);
    const auto describe = [&] {
        std::string text;
        for (const Box& f : floatingWindows(user.display()))
            text += " " + std::to_string(f.width) + "x" + std::to_string(f.height) + "+" + std::to_string(f.x) + "+"
                + std::to_string(f.y);
        return text;
    };
    const std::size_t before = floatingWindows(user.display()).size();
    // The record button at the bar's right end.
    user.moveTo(box.x + box.width - 28 - 7 - 20, box.y + box.height / 2);
    user.moveTo(box.x + box.width - 28 - 7 - 22, box.y + box.height / 2);
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto floating = floatingWindows(user.display());
            if (floating.size() <= before)
                return false;
            for (const Box& tip : floating)
                if (pixels(user.display(), tip, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }).size() > 20)
                    return true;
            return false;
        },
        kPatience))
        << "no help showed over the record button; floating windows:" << describe();
}

// Presses on the bar during a take are no clicks of the recording: the bar is left out of the
// picture, and a press on it would show as a click outside the frame. A press on the recorded
// area still counts.
TEST_F(BarInUse, PressesOnTheBarAreLeftOutOfThePointerRecord)
{
    start();
    const auto package = qc::RecordingsFolder::standard() / "Presses.quellcast";
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=640&h=480&countdown=0&name=Presses"}), 0);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    // The recording bar replaces the idle one and re-centres: wait until it stands still.
    std::optional<Box> box;
    ASSERT_TRUE(waitUntil([&] {
        const auto now = bar();
        QThread::msleep(300);
        const bool still = now && bar() == now;
        box = now;
        return still;
    }, 30));
    // Each click taken in by the application before the next step.
    const auto takenIn = [&] { return qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(box->id)); };
    user.moveTo(box->x + 28 + 3, box->y + box->height / 2);
    user.click();
    ASSERT_TRUE(takenIn()) << "the application did not take the click on the bar in";
    user.moveTo(320, 240);
    user.click();
    ASSERT_TRUE(takenIn()) << "the application did not take the click in the area in";
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(package / "cursor.cast"); }, 30)) << logText();
    const auto track = qc::CursorTrack::read(package / "cursor.cast");
    ASSERT_TRUE(track.has_value());
    std::string clicks;
    for (const auto& click : track.value().clicks)
        clicks += " (" + std::to_string(click.x) + ", " + std::to_string(click.y) + ")";
    ASSERT_EQ(track.value().clicks.size(), 1u) << clicks << "; bar at " << box->x << "," << box->y << " " << box->width;
    EXPECT_NEAR(track.value().clicks.front().x, 0.5, 0.01);
    EXPECT_NEAR(track.value().clicks.front().y, 0.5, 0.01);
}

} // namespace

namespace {


// Tabs through the bar until the reader is on the control with this name, at most 8 stops.
bool tabTo(qc::test::FakeInput& user, Heard& heard, const QString& name)
{
    for (int tab = 0; tab < 8; ++tab) {
        user.tap(XK_Tab);
        const auto focused = heard.nextFocus();
        if (focused && focused->endsWith("\t" + name + "\t"))
            return true;
    }
    return false;
}

std::string storedRegion()
{
    std::ifstream file(qc::SettingsStore::application().file());
    const std::string text(std::istreambuf_iterator<char>(file), {});
    const auto at = text.find("\"captureRegion\"");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// A take narrated into the microphone, with Orca running: the bar's levels and clock keep the
// reader's queue short (a flood of unchanged names and descriptions once made Orca drop the
// focus changes, so each Tab was heard only as "tab"), every Tab is spoken, and the clock is
// heard with the recorded time when the keyboard reaches it.
class BarHeardByOrca : public BarInUse {
protected:
    // The words spoken on the default input over and over until the case ends, and the
    // application set to record the microphone with the setup window already seen.
    void narrateWithTheMicrophoneOn(const QString& words)
    {
        const QString wav = voiceDir_.filePath("voice.wav");
        ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us", "-w", wav, words}), 0);
        voice_.start("sh", {"-c", "while true; do paplay --device=rec_sink \"$0\" || exit 1; done", wav});
        ASSERT_TRUE(voice_.waitForStarted());
        auto& store = qc::SettingsStore::application();
        std::filesystem::create_directories(store.file().parent_path());
        std::ofstream(store.file()) << R"({"setupShown": true, "recordMicrophone": true})";
    }
    void stopNarrating()
    {
        voice_.kill();
        voice_.waitForFinished();
    }

private:
    QTemporaryDir voiceDir_;
    QProcess voice_;
};

TEST_F(BarHeardByOrca, ANarratedTakeLeavesOrcaFreeToSpeakEachTabAndTheTime)
{
    if (const auto why = qc::test::OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    // A voice on the default input from before the bar's microphone check to the end.
    ASSERT_NO_FATAL_FAILURE(narrateWithTheMicrophoneOn("The quick brown fox jumps over the lazy dog. "
                                                       "Every morning I drink a cup of hot coffee with milk."));
    // Orca starts beside the application; on a busy machine it takes a while to say so.
    qc::test::OrcaSpeech orca;
    start();
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";

    pressBarKey();
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
    user.key(XK_Control_L, true);
    user.tap(XK_Return);
    user.key(XK_Control_L, false);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    ASSERT_TRUE(waitUntil([&] { return bar().has_value(); }, 30)) << "the recording bar did not show";

    const double from = qc::test::OrcaSpeech::now();
    qc::test::spinEventLoop(6.0); // a window to count the events of a narrated take over
    const double to = qc::test::OrcaSpeech::now();
    const auto times = orca.eventTimes("Quellcast");
    const auto during = std::count_if(times.begin(), times.end(), [&](double t) { return t >= from && t < to; });
    const double perSecond = during / (to - from);
    std::fprintf(stderr, "events a second during the narrated take: %.1f (%ld in %.1f s)\n", perSecond, long(during), to - from);
    EXPECT_LT(perSecond, 30.0) << "the bar floods the screen reader while the microphone hears a voice";

    // Each Tab is spoken: the five stops of the recording bar, in any order round the ring. On a
    // busy machine Orca can be a minute behind, so each Tab waits until Orca has presented all it
    // was sent, and the control the Tab reached, as the bus tells it, is the one Orca must speak.
    struct Stop {
        QString name;   // the control's accessible name, or how it starts
        QString spoken; // how Orca's line for it starts
    };
    const std::vector<Stop> stops = {{"Recorded time", "Recorded time"},
                                     {"Pause recording", "Pause recording push button."},
                                     {"Restart recording", "Restart recording push button."},
                                     {"Delete recording", "Delete recording push button."},
                                     {"Stop recording", "Stop recording push button."}};
    QStringList reached;
    for (int tab = 0; tab < 10 && reached.size() < qsizetype(stops.size()) + 1; ++tab) {
        ASSERT_TRUE(orca.caughtUp(180)) << "Orca was still busy before Tab " << tab + 1 << "; it said:\n" << orca.since();
        ASSERT_EQ(focusedName(), "Capture Bar") << "the bar lost the keyboard before Tab " << tab + 1;
        heard.drop();
        orca.clear();
        user.tap(XK_Tab);
        const auto focused = heard.waitFor({"focused\ton"}, 60);
        ASSERT_TRUE(focused) << "Tab " << tab + 1 << " moved the keyboard to no control:\n" << heard.seen();
        const auto stop = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) {
            return focused->contains("\t" + s.name);
        });
        ASSERT_NE(stop, stops.end()) << "Tab " << tab + 1 << " left the recording bar: " << focused->toStdString();
        QString spoken;
        const bool heardStop = orca.waitFor([&](const QString& line) {
            if (!line.startsWith(stop->spoken))
                return false;
            spoken = line;
            return true;
        }, 120);
        ASSERT_TRUE(heardStop) << "Tab " << tab + 1 << " reached " << stop->name.toStdString()
                               << " but Orca did not speak it; Orca said:\n" << orca.since();
        if (!reached.contains(stop->name))
            reached.push_back(stop->name);
        // Space on Pause pauses, and the button, renamed, is heard under its new name; Space
        // again resumes, heard the same way.
        if (stop->name == "Pause recording" && !reached.contains("Resume recording")) {
            reached.push_back("Resume recording");
            for (const QString& renamed : {QStringLiteral("Resume recording"), QStringLiteral("Pause recording")}) {
                ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
                orca.clear();
                user.tap(XK_space);
                EXPECT_TRUE(orca.waitFor([&](const QString& line) { return line.contains(renamed); }, 120))
                    << "Space on the pause button: Orca did not say \"" << renamed.toStdString() << "\"; it said:\n"
                    << orca.since();
            }
        }
        // The clock, asked by the keyboard's visit: its name and the time recorded so far.
        if (stop->name == "Recorded time") {
            EXPECT_TRUE(QRegularExpression("^Recorded time \\d+:\\d\\d label\\.$").match(spoken).hasMatch()) << spoken.toStdString();
        }
    }
    EXPECT_EQ(reached.size(), qsizetype(stops.size()) + 1) << reached.join(", ").toStdString();

    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
    stopNarrating();
}

// The Microphone toggle turned by the keyboard is heard with its new description, on or off;
// and during the take the level meter, which is read rather than worked and so is no Tab stop,
// is reached by Orca's flat review and heard with its name and its level.
TEST_F(BarHeardByOrca, TheMicrophoneToggleIsHeardAsItTurnsAndTheLevelMeterByReview)
{
    if (const auto why = qc::test::OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    // A voice on the default input, so that the take starts without the silent-microphone alert
    // and the meter has a level to tell.
    ASSERT_NO_FATAL_FAILURE(narrateWithTheMicrophoneOn("Every morning I drink a cup of hot coffee."));
    qc::test::OrcaSpeech orca;
    start();
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";

    pressBarKey();
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
    bool onToggle = false;
    // Each Tab once Orca has caught up: on a busy machine it can be a minute behind.
    for (int tab = 0; tab < 12 && !onToggle; ++tab) {
        ASSERT_TRUE(orca.caughtUp(180)) << "Orca was still busy before Tab " << tab + 1 << "; it said:\n" << orca.since();
        heard.drop();
        orca.clear();
        user.tap(XK_Tab);
        const auto focused = heard.waitFor({"focused\ton"}, 60);
        ASSERT_TRUE(focused) << "Tab " << tab + 1 << " moved the keyboard to no control:\n" << heard.seen();
        onToggle = focused->contains("\tMicrophone\t");
    }
    ASSERT_TRUE(onToggle) << "Tab never reached the Microphone toggle:\n" << heard.seen();
    ASSERT_TRUE(orca.waitForStart(QStringLiteral("Microphone"), 120)) << orca.since();
    std::fprintf(stderr, "Tab to Microphone, Orca said:\n%s\n", orca.since().c_str());

    // Space turns it off and then on again: each time its description, which ends in the state, is
    // spoken while the keyboard stays on it.
    for (const QString state : {QStringLiteral(": off"), QStringLiteral(": on")}) {
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        orca.clear();
        user.tap(XK_space);
        QString said;
        const bool told = orca.waitFor([&](const QString& line) {
            if (!line.contains(QStringLiteral("Microphone: ")) || !(line.endsWith(state) || line.endsWith(state + '.')))
                return false;
            said = line;
            return true;
        }, 120);
        EXPECT_TRUE(told) << "Space on the Microphone toggle: Orca did not say it is now \"" << state.toStdString()
                          << "\"; it said:\n" << orca.since();
        std::fprintf(stderr, "Space on Microphone, Orca said:\n%s\n", orca.since().c_str());
    }

    user.key(XK_Control_L, true);
    user.tap(XK_Return);
    user.key(XK_Control_L, false);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    ASSERT_TRUE(waitUntil([&] { return bar().has_value(); }, 30)) << "the recording bar did not show";
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();

    // Flat review from the window's top left (Insert+KP 7), then item by item (KP 6) until the
    // meter, then the whole object under review (Insert+KP 5): its name, role and level.
    const auto orcaKey = [&](KeySym key) {
        user.key(XK_KP_Insert, true);
        user.tap(key);
        user.key(XK_KP_Insert, false);
    };
    ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    orca.clear();
    orcaKey(XK_KP_Home);
    ASSERT_TRUE(orca.waitFor([](const QString&) { return true; }, 120)) << "Orca said nothing for its review's start";
    // Each step speaks the item it comes to; the meter's is its role and level.
    QStringList items;
    bool onMeter = false;
    for (int item = 0; item < 16 && !onMeter; ++item) {
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        orca.clear();
        user.tap(XK_KP_Right);
        ASSERT_TRUE(orca.waitFor([](const QString&) { return true; }, 120)) << "Orca said nothing for a review step";
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        const QStringList said = orca.heardSince();
        items += said;
        onMeter = std::any_of(said.begin(), said.end(),
                              [](const QString& line) { return line.startsWith(QStringLiteral("progress bar")); });
    }
    ASSERT_TRUE(onMeter) << "Orca's flat review never came to the level meter; it said:\n"
                         << items.join('\n').toStdString();
    std::fprintf(stderr, "Orca's flat review of the recording bar, item by item:\n%s\n", items.join('\n').toUtf8().constData());
    ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    orca.clear();
    orcaKey(XK_KP_Begin);
    QString said;
    const bool named = orca.waitFor([&](const QString& line) {
        if (!line.contains(QStringLiteral("Microphone level")))
            return false;
        said = line;
        return true;
    }, 120);
    ASSERT_TRUE(named) << "Orca did not name the meter under review; it said:\n" << orca.since();
    std::fprintf(stderr, "the meter under review, Orca said:\n%s\n", orca.since().c_str());
    EXPECT_TRUE(QRegularExpression("^Microphone level (progress bar )?\\d+ percent\\.?$").match(said).hasMatch())
        << "the meter was heard without its level: " << said.toStdString();

    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
    stopNarrating();
}

// The keyboard comes back to the window a dialog was opened from: the bar keeps it through the
// silent-microphone alert its Record raised and through Settings opened from its menu. The bar
// never takes the keyboard by itself, so unless it is handed back the keyboard lands nowhere
// once the dialog is gone. Orca, where it is installed, must speak the control it came back to.
class KeyboardComesBack : public BarInUse {
protected:
    // Waits until the bar has the keyboard, as X and the window manager both tell it.
    bool barHasTheKeyboard() const
    {
        return waitUntil([&] {
            const auto box = bar();
            return box && focusedName() == "Capture Bar" && activeWindow() == box->id;
        }, kPatience);
    }
    // Orca, when it is installed here; the test goes on without it otherwise.
    void startOrca()
    {
        if (const auto why = qc::test::OrcaSpeech::unavailable()) {
            std::fprintf(stderr, "%s\n", why->c_str());
            return;
        }
        orca_.emplace();
    }
    // The application, and Orca beside it where it is installed, both started.
    void startWithOrca()
    {
        startOrca();
        ASSERT_NO_FATAL_FAILURE(start());
        if (orca_)
            ASSERT_TRUE(orca_->ready(180)) << orca_->since();
    }
    // Waits until Orca, when it runs, speaks a line that starts with one of `starts`; gives the
    // line, or "(no Orca)".
    std::optional<QString> orcaSays(const QStringList& starts)
    {
        if (!orca_)
            return QStringLiteral("(no Orca)");
        std::optional<QString> said;
        orca_->waitFor([&](const QString& line) {
            for (const QString& start : starts)
                if (line.startsWith(start)) {
                    said = line;
                    return true;
                }
            return false;
        }, 120);
        return said;
    }
    void keep(const char* name)
    {
        QThread::msleep(300);
        qc::x11::test::keepScreenshot(qc::x11::test::rootImage(user.display()), name);
    }

    std::optional<qc::test::OrcaSpeech> orca_;
};

TEST_F(KeyboardComesBack, RecordAnywayInTheAlertTheBarsRecordRaisedLeavesTheKeyboardInTheBar)
{
    // A silent microphone of the test's own, the default input: the desktop's own input hears
    // what Orca speaks.
    QProcess load;
    load.start("pactl", {"load-module", "module-null-source", "source_name=quiet_mic", "description='Quiet Microphone'"});
    ASSERT_TRUE(load.waitForFinished(10000) && load.exitCode() == 0);
    const QString module = QString::fromUtf8(load.readAllStandardOutput().trimmed());
    const std::shared_ptr<void> unload(nullptr, [module](void*) { QProcess::execute("pactl", {"unload-module", module}); });
    ASSERT_EQ(QProcess::execute("pactl", {"set-default-source", "quiet_mic"}), 0);
    auto& store = qc::SettingsStore::application();
    std::filesystem::create_directories(store.file().parent_path());
    std::ofstream(store.file()) << R"({"setupShown": true, "recordMicrophone": true})";
    ASSERT_NO_FATAL_FAILURE(startWithOrca());
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    // The microphone check listens for five seconds after the bar comes up; the room is silent.
    ASSERT_TRUE(logHas("input monitor: mic closed (nothing heard)", logStart_, 60)) << logText();

    pressBarKey();
    ASSERT_TRUE(barHasTheKeyboard()) << focusedName();
    ASSERT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    ASSERT_TRUE(tabTo(user, heard, QStringLiteral("Rec"))) << heard.seen();
    user.tap(XK_space);
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "No sound from the microphone"; }, kPatience)) << focusedName();
    ASSERT_TRUE(heard.waitFor({"focused\ton", "\tCancel\t"})) << heard.seen();
    ASSERT_TRUE(tabTo(user, heard, QStringLiteral("Record Anyway"))) << heard.seen();
    if (orca_) {
        ASSERT_TRUE(orca_->caughtUp(180)) << orca_->since();
        orca_->clear();
    }
    heard.drop();
    user.tap(XK_space);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();

    EXPECT_TRUE(barHasTheKeyboard()) << "after Record Anyway the keyboard is with \"" << focusedName()
                                     << "\" and the active window is " << activeWindow();
    const QStringList recordingStops = {"Recorded time", "Pause recording", "Restart recording", "Delete recording",
                                        "Stop recording"};
    std::optional<QString> focused;
    for (int line = 0; line < 4 && !focused; ++line) {
        const auto heardLine = heard.waitFor({"focused\ton"});
        if (!heardLine)
            break;
        for (const QString& stop : recordingStops)
            if (heardLine->contains("\t" + stop))
                focused = *heardLine;
    }
    EXPECT_TRUE(focused) << "no control of the recording bar has the focus:\n" << heard.seen();
    const auto said = orcaSays(recordingStops);
    EXPECT_TRUE(said) << "Orca did not speak the bar's control; it said:\n" << orca_->since();
    std::fprintf(stderr, "after Record Anyway Orca said: %s\n", said ? said->toUtf8().constData() : "(nothing)");
    keep("keyboard-after-record-anyway");

    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
}

TEST_F(KeyboardComesBack, EscapeFromSettingsOpenedFromTheBarsMenuPutsTheKeyboardBackOnTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(startWithOrca());
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    pressBarKey();
    ASSERT_TRUE(barHasTheKeyboard()) << focusedName();
    ASSERT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    ASSERT_TRUE(tabTo(user, heard, QStringLiteral("Quellcast menu"))) << heard.seen();
    user.tap(XK_space);
    ASSERT_TRUE(waitUntil([&] { return !floatingWindows(user.display()).empty(); }, kPatience)) << "Space opened no menu";
    ASSERT_TRUE(barTookItIn());
    bool onSettings = false;
    for (int down = 0; down < 20 && !onSettings; ++down) {
        user.tap(XK_Down);
        const auto line = heard.nextFocus();
        onSettings = line && line->endsWith(QString::fromUtf8("\tSettings\u2026\t"));
    }
    ASSERT_TRUE(onSettings) << "the menu never reached Settings:\n" << heard.seen();
    user.tap(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Quellcast Settings"; }, kPatience)) << focusedName();
    ASSERT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    if (orca_) {
        ASSERT_TRUE(orca_->caughtUp(180)) << orca_->since();
        orca_->clear();
    }
    heard.drop();
    user.tap(XK_Escape);

    EXPECT_TRUE(waitUntil([&] { return focusedName() != "Quellcast Settings"; }, kPatience)) << "Escape left Settings open";
    EXPECT_TRUE(barHasTheKeyboard()) << "after Escape the keyboard is with \"" << focusedName()
                                     << "\" and the active window is " << activeWindow();
    EXPECT_TRUE(heard.waitFor({"focused\ton", "\tQuellcast menu\t"})) << "the reader is not back on the menu:\n"
                                                                    << heard.seen();
    const auto said = orcaSays({"Quellcast menu"});
    EXPECT_TRUE(said) << "Orca did not speak the menu button; it said:\n" << orca_->since();
    std::fprintf(stderr, "after Escape from Settings Orca said: %s\n", said ? said->toUtf8().constData() : "(nothing)");
    keep("keyboard-after-settings-escape");
}

class BarByKeys : public BarInUse, public ::testing::WithParamInterface<int> {
protected:
    // The application at the case's scale.
    void startAtTheScale()
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", QString::number(GetParam()));
        start({}, environment);
    }
};

INSTANTIATE_TEST_SUITE_P(AtScale, BarByKeys, ::testing::Values(1, 2));

} // namespace

// During a take the keyboard rests on the clock: its ring lies round the whole time, with room
// between the ring and the first and last digit, at either scale.
TEST_P(BarByKeys, TheClocksRingLeavesTheWholeTimeInside)
{
    forgetChoices();
    ASSERT_NO_FATAL_FAILURE(startAtTheScale());
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    ASSERT_EQ(runCopy({"quellcast://record?x=0&y=0&w=320&h=240&countdown=0"}), 0);
    ASSERT_TRUE(logHas("recording started", logStart_)) << logText();
    pressBarKey();
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
    // The bar's first control has the keyboard; Tabs go round to the clock, which is heard
    // with its time ("Recorded time 0:03"). The ring shows for a focus the keys moved.
    ASSERT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    std::optional<QString> focused;
    for (int tab = 0; tab < 8 && !(focused && focused->contains(QStringLiteral("\tRecorded time "))); ++tab) {
        user.tap(XK_Tab);
        focused = heard.nextFocus();
    }
    ASSERT_TRUE(focused && focused->contains(QStringLiteral("\tRecorded time "))) << heard.seen();

    // The ring: the accent's columns and rows that run the clock's whole height and width.
    const int scale = GetParam();
    const auto accent = [](int r, int g, int b) { return r > 200 && g > 140 && g < 210 && b < 120; };
    const auto white = [](int r, int g, int b) { return r > 190 && g > 190 && b > 190; };
    struct Found {
        int left = 0, right = -1, top = 0, bottom = -1;
    };
    const auto ringOf = [&](const Box& box) {
        std::map<int, int> columns, rows;
        for (const auto& [x, y] : pixels(user.display(), box, accent)) {
            ++columns[x];
            ++rows[y];
        }
        Found ring;
        int tallest = 0, widest = 0;
        for (const auto& [x, n] : columns)
            tallest = std::max(tallest, n);
        for (const auto& [y, n] : rows)
            widest = std::max(widest, n);
        if (tallest < 12 * scale || widest < 20 * scale)
            return ring;
        ring.left = INT_MAX;
        ring.top = INT_MAX;
        for (const auto& [x, n] : columns)
            if (n > tallest * 3 / 4) {
                ring.left = std::min(ring.left, x);
                ring.right = std::max(ring.right, x);
            }
        for (const auto& [y, n] : rows)
            if (n > widest * 3 / 4) {
                ring.top = std::min(ring.top, y);
                ring.bottom = std::max(ring.bottom, y);
            }
        return ring;
    };
    Found ring;
    std::optional<Box> box;
    ASSERT_TRUE(waitUntil([&] {
        box = bar();
        if (!box)
            return false;
        ring = ringOf(*box);
        return ring.right > ring.left && ring.bottom > ring.top;
    }, kPatience)) << "no ring round the clock";
    ASSERT_TRUE(qc::x11::test::waitUntilHandled(user.display(), std::uint32_t(box->id)));
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(user.display()), QStringLiteral("clock-ring-scale%1").arg(scale));
    ring = ringOf(*box);
    const Box inside{ring.left + 1, ring.top + 1, ring.right - ring.left - 1, ring.bottom - ring.top - 1};
    Found text{INT_MAX, -1, INT_MAX, -1};
    for (const auto& [x, y] : pixels(user.display(), inside, white)) {
        text.left = std::min(text.left, x);
        text.right = std::max(text.right, x);
    }
    ASSERT_GE(text.right, text.left) << "no time inside the ring";
    // The ring, its dark inner line and a pixel of room, on each side.
    const int room = 3 * scale + 1;
    EXPECT_GE(text.left - ring.left, room) << "the ring runs over the time's first digit: ring from x " << ring.left
                                           << ", the time from " << text.left;
    EXPECT_GE(ring.right - text.right, room) << "the ring runs over the time's last digit: ring to x " << ring.right
                                             << ", the time to " << text.right;
    EXPECT_EQ(runCopy({"quellcast://stop"}), 0);
    EXPECT_TRUE(logHas("recording stopped", logStart_)) << logText();
}

// A keyboard user opens the area picker from the bar, leaves it with Escape and is back on the
// bar's Area segment, then chooses a shape from the area's menu, draws an area with the keys,
// hears what it is and keeps it with Return, back on the bar again.
TEST_P(BarByKeys, TheAreaPickerIsWorkedByKeysAndHandsTheKeyboardBack)
{
    // No area yet, whatever an earlier test left.
    forgetChoices();
    ASSERT_NO_FATAL_FAILURE(startAtTheScale());
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    qc::x11::test::TestWindow other(user.display(), {.title = "Notes", .appName = "Notes"});
    ASSERT_TRUE(shownAndManaged(other.id())) << "the other application\'s window did not come up";
    XSetInputFocus(user.display(), other.id(), RevertToParent, CurrentTime);
    XSync(user.display(), False);
    const int screenWidth = DisplayWidth(user.display(), DefaultScreen(user.display()));
    const auto pickerShown = [&] {
        for (const Box& floating : floatingWindows(user.display()))
            if (floating.width == screenWidth)
                return true;
        return false;
    };
    const QString scale = QStringLiteral("-scale%1").arg(GetParam());

    pressBarKey();
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
    // The bar's first control takes the keyboard.
    ASSERT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    ASSERT_TRUE(tabTo(user, heard, QStringLiteral("Area"))) << heard.seen();

    user.tap(XK_space);
    ASSERT_TRUE(waitUntil(pickerShown, kPatience)) << "Space on Area opened no picker";
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Area to record"; }, kPatience)) << focusedName();
    user.tap(XK_Escape);
    EXPECT_TRUE(waitUntil([&] { return !pickerShown(); }, kPatience));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << "Escape left the keyboard with " << focusedName();
    EXPECT_TRUE(heard.waitFor({"focused\ton", "\tArea\t"}).has_value()) << "the reader is not back on Area:\n" << heard.seen();
    QThread::msleep(300);
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(user.display()), "bar-after-escape" + scale);

    // The area's menu from the keyboard: the fifth shape is 1:1, and choosing it opens the
    // picker with the keyboard in it.
    user.key(XK_Shift_L, true);
    user.tap(XK_F10);
    user.key(XK_Shift_L, false);
    ASSERT_TRUE(waitUntil([&] { return !floatingWindows(user.display()).empty(); }, kPatience)) << "Shift+F10 opened no menu";
    // The menu takes the keys once the application has seen it mapped.
    ASSERT_TRUE(barTookItIn());
    for (int down = 0; down < 5; ++down)
        user.tap(XK_Down);
    user.tap(XK_Return);
    ASSERT_TRUE(waitUntil(pickerShown, kPatience));
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Area to record"; }, kPatience)) << focusedName();
    user.tap(XK_Left);
    // Half the 1920 x 1080 screen's height in the middle, square, whatever the scale.
    EXPECT_TRUE(heard
                    .waitFor({"accessible-description", "Area to record",
                              "1:1  \u00b7  540 \u00d7 540 at 690, 270, locked"})
                    .has_value())
        << heard.seen();
    user.key(XK_Control_L, true);
    user.tap(XK_Left);
    user.key(XK_Control_L, false);
    const int s = GetParam();
    const std::string moved = "540 \u00d7 540 at " + std::to_string(690 - 10 * s) + ", 270, locked";
    EXPECT_TRUE(heard.waitFor({"accessible-description", QString::fromStdString(moved)}).has_value()) << heard.seen();
    QThread::msleep(300);
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(user.display()), "area-by-keys" + scale);

    // Dragged by its middle with the mouse, the area is told once, where it was let go: never
    // on each pixel of the way.
    heard.drop();
    const std::size_t beforeDrag = heard.seen().size();
    const int middleX = 690 - 10 * s + 270, middleY = 540;
    user.moveTo(middleX, middleY);
    user.button(1, true);
    for (int step = 1; step <= 30; ++step) {
        user.moveTo(middleX + 2 * step, middleY + step);
        barTookItIn();
    }
    user.button(1, false);
    const auto told = heard.waitFor({"accessible-description", "Area to record", "540 \u00d7 540 at "});
    ASSERT_TRUE(told) << heard.seen();
    EXPECT_FALSE(told->contains(QString::fromStdString(moved))) << "the drag did not move the area: " << told->toStdString();
    // Return closes the picker; the keyboard's arrival on the bar comes after every description
    // the drag sent.
    user.tap(XK_Return);
    EXPECT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    const QStringList afterDrag = QString::fromStdString(heard.seen().substr(beforeDrag)).split('\n');
    const auto descriptions = std::count_if(afterDrag.begin(), afterDrag.end(), [](const QString& line) {
        return line.contains("accessible-description") && line.contains("Area to record");
    });
    EXPECT_EQ(descriptions, 1) << "the area was told " << descriptions << " times for one drag:\n"
                               << afterDrag.join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !pickerShown(); }, kPatience));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << "Return left the keyboard with " << focusedName();
    // Where the drag left it, as big as the keys made it.
    const std::string stored = "}, {" + std::to_string(540 / s) + ", " + std::to_string(540 / s) + "}}";
    EXPECT_TRUE(waitUntil([&] { return storedRegion().find(stored) != std::string::npos; }, kPatience)) << storedRegion() << " not " << stored;
    // The bar now records the area, and a screen reader hears that Area is the chosen source.
    const auto tree = qc::test::readAccessibleTree(QStringLiteral("Quellcast"));
    int chosen = 0;
    for (const char* source : {"Window", "Area"}) {
        const auto* node = qc::test::findNode(tree, [&](const qc::test::AccessibleNode& n) { return n.name == source; });
        ASSERT_NE(node, nullptr) << source;
        EXPECT_TRUE(node->has(ATSPI_STATE_SELECTABLE)) << source;
        chosen += node->has(ATSPI_STATE_SELECTED);
        if (QLatin1String(source) == QLatin1String("Area"))
            EXPECT_TRUE(node->has(ATSPI_STATE_SELECTED));
    }
    EXPECT_EQ(chosen, 1);
}

// Ctrl+Shift+0 on another virtual desktop brings the bar to that desktop with the keyboard in
// it; the user stays on the desktop they were on.
TEST_P(BarByKeys, TheGlobalKeyBringsTheBarToTheDesktopTheUserIsOn)
{
    ASSERT_NO_FATAL_FAILURE(startAtTheScale());
    const auto desktopOf = [&](Window window, const char* property) -> long {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(user.display(), window, XInternAtom(user.display(), property, False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data);
        const long value = count == 1 ? long(*reinterpret_cast<unsigned long*>(data)) : -1;
        if (data)
            XFree(data);
        return value;
    };
    const Window root = DefaultRootWindow(user.display());
    const auto current = [&] { return desktopOf(root, "_NET_CURRENT_DESKTOP"); };
    const auto focused = [&] {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(user.display(), &window, &revert);
        return window;
    };
    ASSERT_EQ(current(), 0);
    ASSERT_EQ(QProcess::execute("wmctrl", {"-s", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return current() == 1; }, kPatience));
    EXPECT_TRUE(waitUntil([&] { return !bar().has_value(); }, kPatience)) << "the bar shows on every desktop";
    qc::x11::test::TestWindow other(user.display(), {.title = "Notes", .appName = "Notes"});
    ASSERT_TRUE(shownAndManaged(other.id())) << "the other application\'s window did not come up";
    XSetInputFocus(user.display(), other.id(), RevertToParent, CurrentTime);
    XSync(user.display(), False);
    ASSERT_TRUE(waitUntil([&] { return focused() == other.id(); }, kPatience));

    pressBarKey();
    EXPECT_TRUE(waitUntil([&] { return bar().has_value(); }, kPatience)) << "the bar did not come to desktop 2";
    EXPECT_TRUE(waitUntil([&] {
        char* title = nullptr;
        const Window window = focused();
        const bool bar = window > PointerRoot && XFetchName(user.display(), window, &title) && title
            && std::string(title) == "Capture Bar";
        if (title)
            XFree(title);
        return bar;
    }, kPatience)) << "the keyboard is not in the bar";
    EXPECT_EQ(current(), 1) << "the user was taken to another desktop";
    QThread::msleep(300);
    qc::x11::test::keepScreenshot(qc::x11::test::rootImage(user.display()),
                                  QStringLiteral("bar-on-desktop-2-scale%1").arg(GetParam()));

    // Hidden with the product menu's Hide Bar, on a third desktop it shows there.
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    const Box box = *bar();
    user.moveTo(box.x + (28 + 7 + 19) * GetParam(), box.y + box.height / 2);
    user.click();
    ASSERT_TRUE(waitUntil([&] { return !floatingWindows(user.display()).empty(); }, kPatience)) << "the menu did not open";
    // The menu takes the keys once the application has seen it mapped, and only through its
    // grab of the keyboard: the bar never has the focus, so keys typed before the grab holds,
    // or when it failed, reach another window and the menu is never heard.
    ASSERT_TRUE(barTookItIn());
    ASSERT_TRUE(waitUntil([&] { return keyboardGrabbed(); }, kPatience)) << "the open menu holds no grab of the keyboard";
    user.tap(XK_Up);
    user.tap(XK_Up);
    ASSERT_TRUE(heard.waitFor({"focused\ton", "\tHide Bar\t"})) << heard.seen();
    user.tap(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return !bar(); }, kPatience)) << "Hide Bar left the bar";
    ASSERT_EQ(QProcess::execute("wmctrl", {"-s", "2"}), 0);
    ASSERT_TRUE(waitUntil([&] { return current() == 2; }, kPatience));
    pressBarKey();
    EXPECT_TRUE(waitUntil([&] { return bar().has_value(); }, kPatience)) << "the hidden bar did not come to desktop 3";
    EXPECT_EQ(current(), 2);
    QProcess::execute("wmctrl", {"-s", "0"});
}

// The window picker opened from the Window segment's menu by keys; Escape puts the keyboard back
// on the segment.
TEST_P(BarByKeys, EscapeFromTheWindowPickerHandsTheKeyboardBackToTheBar)
{
    // The bar on its first source, whatever an earlier test chose: a window chosen there names
    // the segment after its application (and whether that choice was saved before the
    // application was ended is down to how busy the machine was).
    forgetChoices();
    ASSERT_NO_FATAL_FAILURE(startAtTheScale());
    Heard heard;
    ASSERT_TRUE(heard.ready()) << "no accessibility events to listen to";
    qc::x11::test::TestWindow other(user.display(), {.title = "Notes", .appName = "Notes"});
    ASSERT_TRUE(shownAndManaged(other.id())) << "the other application\'s window did not come up";
    XSetInputFocus(user.display(), other.id(), RevertToParent, CurrentTime);
    XSync(user.display(), False);
    pressBarKey();
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << focusedName();
    ASSERT_TRUE(heard.waitFor({"focused\ton"})) << heard.seen();
    ASSERT_TRUE(tabTo(user, heard, QStringLiteral("Window"))) << heard.seen();
    user.tap(XK_space);
    ASSERT_TRUE(waitUntil([&] { return !floatingWindows(user.display()).empty(); }, kPatience)) << "Space opened no menu";
    // The menu takes the keys once the application has seen it mapped.
    ASSERT_TRUE(barTookItIn());
    // "Click a Window on Screen…" leads the menu; Return once the reader is on it.
    user.tap(XK_Down);
    ASSERT_TRUE(heard.waitFor({"focused\ton", QString::fromUtf8("\tClick a Window on Screen\u2026\t")})) << heard.seen();
    user.tap(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return focusedName() == "Window to record"; }, kPatience))
        << focusedName() << "; heard:\n" << heard.seen();
    user.tap(XK_Escape);
    EXPECT_TRUE(waitUntil([&] { return focusedName() == "Capture Bar"; }, kPatience)) << "Escape left the keyboard with " << focusedName();
    // In window mode the segment is named after the chosen window's application.
    bool back = false;
    for (int focus = 0; focus < 4 && !back; ++focus) {
        const auto line = heard.waitFor({"focused\ton"});
        back = line && (line->endsWith("\tWindow\t") || line->endsWith("\tNotes\t"));
    }
    EXPECT_TRUE(back) << "the reader is not back on the Window segment:\n" << heard.seen();
}
