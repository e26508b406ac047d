// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "support/BuildTree.h"

#include "capture/caret/CaretProbe.h"
#include "capture/pointer/CursorTracker.h"

#include "model/pointer/PointerJournal.h"
#include "model/typing/KeyKind.h"
#include "platform/accessibility/AccessibilitySwitch.h"
#include "platform/clock/HostClock.h"
#include "platform/files/ReadFile.h"
#include "support/TempDir.h"
#include "TrackerJournal.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/ReadyLine.h"
#include "support/EventLoop.h"

#include <algorithm>

#include <signal.h>

namespace qc {
namespace {

using test::spinEventLoop;
using test::waitUntil;

// How long a wait for something the tracker or the other application must do may take: only
// a hang lasts this long, however busy the machine.
constexpr double kPatience = 60;

// Another application on the desktop with a focused text field.
class TextFieldWindow {
public:
    TextFieldWindow()
    {
        const auto program = qc::test::builtFile("tests/capture/pointer/qc_text_field_window");
        process_.setProgram(QString::fromStdString(program.string()));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~TextFieldWindow()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::int32_t pid() const { return static_cast<std::int32_t>(process_.processId()); }
    // Stops the application dead, as if it hung.
    void freeze() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    void thaw() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }
    // The field's frame once the window is up and the field focused.
    std::optional<QRect> waitUntilReady()
    {
        return test::waitForReadyLine(process_);
    }

private:
    QProcess process_;
};

// Whether the focused field of process `pid` is found over the accessibility bus: a window's
// tree reaches the registry some time after the window shows. (The caret of an empty field has
// no place of its own yet, so any answer about the field counts.)
bool caretReadable(std::int32_t pid)
{
    CaretProbe probe;
    QObject context;
    return waitUntil(
        [&] {
            std::optional<bool> found;
            probe.find(pid, &context, [&](const std::optional<CaretHit>& hit, double) { found = hit.has_value(); });
            waitUntil([&] { return found.has_value(); }, kPatience);
            if (!found.value_or(false))
                spinEventLoop(0.1);
            return found.value_or(false);
        },
        kPatience);
}

using Journal = test::TrackerJournal;

TEST(CursorTracker, RecordsPointerClicksKeyRhythmCaretAndClickTargetOfATake)
{
    TextFieldWindow other;
    const auto field = other.waitUntilReady();
    ASSERT_TRUE(field) << "the text field window did not come up";
    ASSERT_TRUE(caretReadable(other.pid())) << "the field's caret never reached the accessibility registry";
    const auto switchBefore = accessibility::accessibilityEnabled();

    test::FakeInput user;
    const QRect f = *field;
    const QRectF bounds(f.x() - 100, f.y() - 100, 800, 600);
    user.moveTo(f.x() - 50, f.y() - 50);

    // Each step waits until the tracker has taken in what the last one did, read from the
    // journal it writes as it goes, however late a busy machine lets it.
    Journal journal;
    CursorTracker tracker;
    tracker.start(bounds, {}, journal.writer());
    const auto at = [&](const QPoint& p) {
        return [&bounds, p](const TakeRecords& r) {
            return !r.samples.empty() && std::abs(r.samples.back().x - (p.x() - bounds.x()) / bounds.width()) < 1e-9 &&
                   std::abs(r.samples.back().y - (p.y() - bounds.y()) / bounds.height()) < 1e-9;
        };
    };
    EXPECT_TRUE(waitUntil([] { return accessibility::accessibilityEnabled() == std::optional(true); }, kPatience))
        << "the desktop's accessibility switch is on for the take";

    const QPoint centre = f.center();
    for (int step = 4; step >= 0; --step) {
        const QPoint to(centre.x() - step * 10, centre.y() - step * 5);
        user.moveTo(to.x(), to.y());
        ASSERT_TRUE(journal.waitFor(at(to))) << "no sample at " << to.x() << "," << to.y();
    }
    user.button(1, true);
    ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) { return !r.clicks.empty(); })) << "the press";
    user.button(1, false);
    ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) { return !r.releases.empty() && !r.clickTargets.empty(); }))
        << "the release and what the press hit";
    std::size_t typed = 0;
    for (KeySym key : {XK_a, XK_b, XK_BackSpace, XK_Return}) {
        user.tap(key);
        ++typed;
        ASSERT_TRUE(journal.waitFor([&](const TakeRecords& r) { return r.keys.size() >= typed; })) << "key " << typed;
    }
    user.chord(XK_Control_L, XK_c);
    user.tap(XK_Shift_L);
    // The pointer leaves and comes back: once the tracker has that, it has taken in the keys
    // before it too, which come in order with it.
    user.moveTo(centre.x() + 3, centre.y());
    ASSERT_TRUE(journal.waitFor(at(QPoint(centre.x() + 3, centre.y()))));
    user.moveTo(centre.x(), centre.y());
    ASSERT_TRUE(journal.waitFor(at(centre)));
    ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) {
        return std::any_of(r.carets.begin(), r.carets.end(), [](const CaretSample& c) { return c.exact; });
    })) << "no caret found";

    const CursorTracker::Result result = tracker.stop();
    EXPECT_TRUE(waitUntil([&] { return accessibility::accessibilityEnabled() == switchBefore; }, kPatience))
        << "the desktop's accessibility switch is put back after the take";

    // The pointer's path, as fractions of the recorded rectangle; first and last sample included.
    ASSERT_GE(result.samples.size(), 7u);
    for (const CursorSample& sample : result.samples) {
        EXPECT_GT(sample.x, 0);
        EXPECT_LT(sample.x, 1);
        EXPECT_GT(sample.y, 0);
        EXPECT_LT(sample.y, 1);
    }
    EXPECT_TRUE(std::is_sorted(result.samples.begin(), result.samples.end(),
                               [](const auto& a, const auto& b) { return a.t < b.t; }));
    const CursorSample& last = result.samples.back();
    EXPECT_NEAR(last.x, (centre.x() - bounds.x()) / bounds.width(), 1e-9);
    EXPECT_NEAR(last.y, (centre.y() - bounds.y()) / bounds.height(), 1e-9);

    // One press and its release, where the pointer was.
    ASSERT_EQ(result.clicks.size(), 1u);
    ASSERT_EQ(result.releases.size(), 1u);
    EXPECT_EQ(result.clicks[0].button, 0);
    EXPECT_NEAR(result.clicks[0].x, last.x, 1e-9);
    EXPECT_LT(result.clicks[0].t, result.releases[0].t);

    // Only the kinds of the keys typed: no entry for Control+C nor for Shift alone.
    const std::vector<int> kinds = {KeyKind::character, KeyKind::character, KeyKind::deleteKey, KeyKind::returnKey};
    EXPECT_EQ(result.keyKinds, kinds);
    ASSERT_EQ(result.keys.size(), 4u);
    EXPECT_TRUE(std::is_sorted(result.keys.begin(), result.keys.end()));
    EXPECT_GT(result.keys.front(), result.releases[0].t);

    // Every pointer shape of the take, drawn at four times its size; the samples name them.
    ASSERT_FALSE(result.cursors.empty());
    for (std::size_t i = 0; i < result.cursors.size(); ++i) {
        const auto& image = result.cursors[i];
        EXPECT_EQ(image.info.id, std::int64_t(i));
        EXPECT_EQ(image.info.file, "cursor-" + std::to_string(i) + ".png");
        QImage png;
        ASSERT_TRUE(png.loadFromData(image.png.data(), int(image.png.size()), "PNG"));
        EXPECT_EQ(png.width(), int(image.info.width * 4));
        EXPECT_EQ(png.height(), int(image.info.height * 4));
    }
    for (const CursorSample& sample : result.samples)
        EXPECT_LT(sample.cursor, std::int64_t(result.cursors.size()));

    // The caret itself, inside the field: a line-high, zero-wide rectangle.
    const auto exact = std::find_if(result.carets.begin(), result.carets.end(),
                                    [](const CaretSample& c) { return c.exact; });
    ASSERT_NE(exact, result.carets.end()) << result.carets.size() << " carets, none exact";
    EXPECT_EQ(exact->w, 0);
    EXPECT_GT(exact->h * bounds.height(), 5);
    const double caretX = bounds.x() + exact->x * bounds.width();
    const double caretY = bounds.y() + exact->y * bounds.height();
    // Toolkits report text a few pixels off the drawn glyphs.
    EXPECT_GT(caretX, f.left() - 8);
    EXPECT_LT(caretX, f.right() + 8);
    EXPECT_GT(caretY, f.top() - 8);
    EXPECT_LT(caretY, f.bottom() + 8);

    // What the press hit: the text field, with its frame.
    ASSERT_EQ(result.clickTargets.size(), 1u);
    const ClickTarget& target = result.clickTargets[0];
    EXPECT_EQ(target.role, "AXTextField");
    EXPECT_EQ(target.t, result.clicks[0].t);
    ASSERT_TRUE(target.x && target.w);
    EXPECT_NEAR(bounds.x() + *target.x * bounds.width(), f.x(), 8);
    EXPECT_NEAR(*target.w * bounds.width(), f.width(), 16);

    // The other application was the active one.
    ASSERT_FALSE(result.apps.empty());
    EXPECT_FALSE(result.apps[0].name.empty());

    ASSERT_TRUE(switchBefore.has_value());
}

TEST(CursorTracker, FoldsCaretRequestsMadeWhileAProbeIsPendingIntoOneMore)
{
    TextFieldWindow other;
    const auto field = other.waitUntilReady();
    ASSERT_TRUE(field) << "the text field window did not come up";
    ASSERT_TRUE(caretReadable(other.pid())) << "the field's caret never reached the accessibility registry";

    Journal journal;
    CursorTracker tracker;
    tracker.start(QRectF(0, 0, 1920, 1080), {}, journal.writer());
    test::FakeInput user;
    // Three keys inside the first probe's wait: the probe they opened and one more after it.
    user.tap(XK_x);
    user.tap(XK_y);
    user.tap(XK_z);
    ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) { return r.keys.size() == 3 && !r.carets.empty(); }));
    // A third probe would be asked as the second answers, so the tracker rests only once every
    // probe it planned has answered.
    ASSERT_TRUE(waitUntil([&] { return !tracker.lookingForCaret(); }, kPatience)) << "a probe never answered";
    const auto result = tracker.stop();

    EXPECT_EQ(result.keys.size(), 3u);
    // One sample per probe that found the caret: two probes, not three. (A probe can come back
    // empty on a machine so busy that the field does not answer in time.)
    ASSERT_GE(result.carets.size(), 1u);
    EXPECT_LE(result.carets.size(), 2u);
    for (const CaretSample& caret : result.carets)
        EXPECT_TRUE(caret.exact);
}

TEST(CursorTracker, KeepsRecordingWhenTheFocusedApplicationHangs)
{
    TextFieldWindow other;
    const auto field = other.waitUntilReady();
    ASSERT_TRUE(field) << "the text field window did not come up";
    ASSERT_TRUE(caretReadable(other.pid())) << "the field's caret never reached the accessibility registry";
    other.freeze();

    std::optional<CursorTracker::Result> result;
    {
        Journal journal;
        CursorTracker tracker;
        tracker.start(QRectF(0, 0, 1920, 1080), {}, journal.writer());
        test::FakeInput user;
        user.moveTo(field->center().x(), field->center().y());
        user.click(1);
        for (KeySym key : {XK_a, XK_b, XK_c, XK_d})
            user.tap(key);
        // Everything the user did is recorded while the questions to the hung application wait.
        EXPECT_TRUE(journal.waitFor([](const TakeRecords& r) { return r.keys.size() == 4 && r.clicks.size() == 1; }));
        result = tracker.stop();
        // Ending the tracker waits for the question under way, so a probe stuck on the hung
        // application would hold this up.
    }
    EXPECT_EQ(result->keys.size(), 4u);
    EXPECT_EQ(result->clicks.size(), 1u);
    EXPECT_TRUE(result->carets.empty());
    EXPECT_TRUE(result->clickTargets.empty());
}

TEST(CursorTracker, AsksAnApplicationAgainOnceItAnswersAfterAHang)
{
    TextFieldWindow other;
    const auto field = other.waitUntilReady();
    ASSERT_TRUE(field) << "the text field window did not come up";
    ASSERT_TRUE(caretReadable(other.pid())) << "the field's caret never reached the accessibility registry";

    Journal journal;
    CursorTracker tracker;
    tracker.start(QRectF(0, 0, 1920, 1080), {}, journal.writer());
    test::FakeInput user;
    other.freeze();
    user.tap(XK_x);
    ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) { return r.keys.size() == 1; }));
    // The question the key opened goes unanswered by the hung application until it gives up.
    ASSERT_TRUE(waitUntil([&] { return !tracker.lookingForCaret(); }, kPatience)) << "the question never gave up";
    other.thaw();
    user.tap(XK_y);
    // The key typed once the application answers again finds its caret.
    journal.waitFor([](const TakeRecords& r) {
        return r.keys.size() == 2 && std::any_of(r.carets.begin(), r.carets.end(), [&](const CaretSample& c) {
                   return c.exact && c.t >= r.keys[1];
               });
    });
    const auto result = tracker.stop();

    ASSERT_EQ(result.keys.size(), 2u);
    const auto afterThaw = std::find_if(result.carets.begin(), result.carets.end(), [&](const CaretSample& c) {
        return c.exact && c.t >= result.keys[1];
    });
    EXPECT_NE(afterThaw, result.carets.end()) << "the key typed once the application answers again finds its caret";
}

// A take driven by a program that warps the pointer (as `xdotool mousemove` does, making no
// device motion) keeps every place the pointer was shown at, not only the first and last.
TEST(CursorTracker, RecordsEveryPlaceAWarpedPointerWasShownAt)
{
    const QRectF bounds(0, 0, 1920, 1080);
    Journal journal;
    CursorTracker tracker;
    tracker.start(bounds, {}, journal.writer());
    test::FakeInput user;
    const auto sampleAt = [&](int x, int y) {
        return [&bounds, x, y](const CursorSample& s) {
            return std::lround(s.x * bounds.width()) == x && std::lround(s.y * bounds.height()) == y;
        };
    };
    const std::vector<QPoint> places = {{300, 200}, {900, 500}, {1400, 800}, {600, 650}};
    std::vector<double> warpedAt;
    for (const QPoint& p : places) {
        warpedAt.push_back(HostClock::now());
        XWarpPointer(user.display(), 0, DefaultRootWindow(user.display()), 0, 0, 0, 0, p.x(), p.y());
        XSync(user.display(), False);
        ASSERT_TRUE(journal.waitFor([&](const TakeRecords& r) {
            return std::any_of(r.samples.begin(), r.samples.end(), sampleAt(p.x(), p.y()));
        })) << "no sample at " << p.x() << "," << p.y();
    }
    const auto result = tracker.stop();

    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto at = std::find_if(result.samples.begin(), result.samples.end(), sampleAt(places[i].x(), places[i].y()));
        ASSERT_NE(at, result.samples.end());
        EXPECT_GE(at->t, warpedAt[i] - 0.002) << "a place is not recorded before the pointer got there";
    }
}

} // namespace
} // namespace qc
