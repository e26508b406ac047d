// The video caret search on takes the screen recorder makes on the test desktop: a GTK text
// view at twice the scale, one with a 58-pixel caret, one with a 40-point font at one pixel a
// point, and xterm, whose caret blinks on its own clock and is not restarted by a key. Each
// application draws its caret green, and the caret each key found in the movie is held
// against the green one in the same movie.

// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "capture/screen/ScreenRecorder.h"
#include "motion/caretsearch/VisualCaretSearch.h"
#include "platform/clock/HostClock.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"
#include "platform/x11/Windows.h"
#include "support/GreenCaret.h"
#include "support/GtkTextView.h"
#include "support/TempDir.h"

#include <QProcess>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/EventLoop.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qc {
namespace {

constexpr double kPatience = 60;

// What the keys type: letters and spaces, one line, as someone types a few words.
const std::vector<KeySym> kTyped{XK_t, XK_h, XK_e, XK_space, XK_q, XK_u, XK_i, XK_c, XK_k, XK_space, XK_f, XK_o};

// xterm running cat: a blank terminal whose caret stands after what was typed.
class Terminal {
public:
    explicit Terminal(int points)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("xterm", {"-fa", "DejaVu Sans Mono", "-fs", QString::number(points), "-bg", "white", "-fg",
                                 "black", "-cr", "green", "-bc", "-geometry", "40x4+120+120", "-T", "caret take",
                                 "-e", "cat"});
    }
    ~Terminal()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    std::int32_t pid() const { return static_cast<std::int32_t>(process_.processId()); }

private:
    QProcess process_;
};

struct Row {
    const char* what;
    bool terminal;      // xterm, else the GTK text view
    int gdkScale;       // GTK's own scale
    int points;         // the font size
    double screenScale; // pixels a point, as the desktop's font resolution tells the take
};

// The frame of the window `pid` shows once it has the keyboard, in screen pixels.
std::optional<x11::Rect> focusedWindowOf(::Display* display, std::int32_t pid)
{
    std::optional<x11::Rect> frame;
    test::waitUntil(
        [&] {
            const auto active = x11::activeWindow(display);
            for (const x11::WindowInfo& w : x11::windowsOfProcess(display, pid)) {
                if (!w.onScreen)
                    continue;
                if (!active || active->id != w.id)
                    (void)x11::activate(display, w.id);
                else
                    frame = w.frame;
            }
            return frame.has_value();
        },
        kPatience);
    return frame;
}

class RecordedCarets : public ::testing::TestWithParam<Row> {};

// The movie is searched as the editor searches a take, and each key whose caret a picture of
// its own shows is held against it: most of them must be followed.
TEST_P(RecordedCarets, TheSearchFollowsTheCaretTheApplicationDrew)
{
    const Row row = GetParam();
    auto connection = x11::Connection::open();
    ASSERT_TRUE(connection);
    ::Display* display = connection->get();

    std::optional<test::GtkTextView> view;
    std::optional<Terminal> terminal;
    std::int32_t pid = 0;
    if (row.terminal) {
        terminal.emplace(row.points);
        pid = terminal->pid();
    } else {
        view.emplace(test::GtkTextView::Options{row.gdkScale, row.points, false, true, "420x180"});
        ASSERT_TRUE(view->waitUntilReady()) << "the GTK window did not come up";
        pid = view->pid();
    }
    const auto frame = focusedWindowOf(display, pid);
    ASSERT_TRUE(frame) << "the application's window never had the keyboard";

    test::TempDir dir;
    ScreenRecorder recorder;
    screen::CaptureTarget target;
    target.kind = screen::CaptureTarget::Kind::display;
    const auto screens = x11::displays(display);
    ASSERT_FALSE(screens.empty());
    target.display = screens.front().frame;
    const x11::Rect area = *frame;
    auto started = recorder.start(target, {double(area.width), double(area.height)}, dir / "screen.mov", area,
                                  false, false);
    ASSERT_TRUE(started) << started.error().description();

    // A still caret blinks before the typing and in a pause half-way, where the search learns
    // its look; keys come at a steady pace, slow enough that each has pictures of its own.
    test::FakeInput user;
    std::vector<double> pressed;
    test::FakeInput::pause(2.5);
    for (std::size_t i = 0; i < kTyped.size(); ++i) {
        user.tap(kTyped[i]);
        pressed.push_back(HostClock::now());
        test::FakeInput::pause(i + 1 == kTyped.size() / 2 ? 1.8 : 0.6);
    }
    test::FakeInput::pause(1.5);
    const auto first = recorder.stop();
    ASSERT_TRUE(first) << first.error().description();
    std::vector<double> keys;
    for (double t : pressed)
        keys.push_back(t - *first);

    VisualCarets::SearchInputs in;
    in.video = dir / "screen.mov";
    in.keys = keys;
    in.screenWidth = ScreenRecorder::frameSize({double(area.width), double(area.height)}).first;
    in.screenHeight = ScreenRecorder::frameSize({double(area.width), double(area.height)}).second;
    in.screenScale = row.screenScale;
    const auto found = VisualCarets::find(in, {}, {});
    ASSERT_TRUE(found) << found.error();

    auto reader = movie::MovieReader::open(in.video);
    ASSERT_TRUE(reader) << reader.error().message;
    std::size_t pictures = 0;
    const auto truth = test::greenCaretsAfterKeys(**reader, keys, 0.6, &pictures);
    int known = 0, followed = 0;
    std::string missed;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (!truth[k])
            continue;
        ++known;
        // The caret the zoom follows for the key: the newest found before the next key.
        const double until = k + 1 < keys.size() ? keys[k + 1] : keys[k] + 0.6;
        std::optional<CaretSample> caret;
        for (const CaretSample& s : found->carets)
            if (s.exact && s.t >= keys[k] && s.t < until)
                caret = s;
        if (caret && test::onGreenCaret(caret->x * in.screenWidth, caret->y * in.screenHeight,
                                        caret->h * in.screenHeight, *truth[k], row.screenScale)) {
            ++followed;
            continue;
        }
        missed += " key " + std::to_string(k) + " (green at " + std::to_string(int(truth[k]->x)) + ","
                  + std::to_string(int(truth[k]->top)) + ", found "
                  + (caret ? std::to_string(int(caret->x * in.screenWidth)) + ","
                                 + std::to_string(int(caret->y * in.screenHeight))
                           : std::string("none"))
                  + ")";
    }
    std::printf("%s: %d of %d keys followed, %d with a picture of their own, %zu pictures\n", row.what, followed,
                known, int(keys.size()), pictures);
    // On a starved machine the recorder may write no picture of its own for a key; the keys
    // that have one are enough to judge by, and there are always some.
    ASSERT_GE(known, int(keys.size()) / 2) << pictures << " pictures; too few show the caret after a key";
    EXPECT_GE(followed, known - 1) << followed << " of " << known << " keys followed;" << missed;
}

INSTANTIATE_TEST_SUITE_P(
    Takes, RecordedCarets,
    ::testing::Values(Row{"gtk_2x_14pt", false, 2, 14, 2.0}, Row{"gtk_2x_18pt_58px", false, 2, 18, 2.0},
                      Row{"gtk_1x_40pt", false, 1, 40, 1.0}, Row{"xterm_blinking", true, 1, 14, 1.0}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.what); });

} // namespace
} // namespace qc
