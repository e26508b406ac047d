// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "support/BuildTree.h"

#include "capture/pointer/CursorTracker.h"

#include "model/typing/KeyKind.h"
#include "platform/accessibility/AccessibilitySwitch.h"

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

TEST(CursorTracker, RecordsPointerClicksKeyRhythmCaretAndClickTargetOfATake)
{
    TextFieldWindow other;
    const auto field = other.waitUntilReady();
    ASSERT_TRUE(field) << "the text field window did not come up";
    // Give the window's accessibility tree a moment to reach the registry.
    spinEventLoop(1.0);
    const auto switchBefore = accessibility::accessibilityEnabled();

    test::FakeInput user;
    const QRect f = *field;
    const QRectF bounds(f.x() - 100, f.y() - 100, 800, 600);
    user.moveTo(f.x() - 50, f.y() - 50);
    spinEventLoop(0.05);

    CursorTracker tracker;
    tracker.start(bounds);
    spinEventLoop(0.3);
    const auto switchDuring = accessibility::accessibilityEnabled();

    const QPoint centre = f.center();
    for (int step = 4; step >= 0; --step) {
        user.moveTo(centre.x() - step * 10, centre.y() - step * 5);
        spinEventLoop(0.03);
    }
    user.button(1, true);
    spinEventLoop(0.05);
    user.button(1, false);
    spinEventLoop(0.2);
    for (KeySym key : {XK_a, XK_b, XK_BackSpace, XK_Return}) {
        user.tap(key);
        spinEventLoop(0.08);
    }
    user.chord(XK_Control_L, XK_c);
    user.tap(XK_Shift_L);
    spinEventLoop(1.0);

    const CursorTracker::Result result = tracker.stop();
    spinEventLoop(0.5);
    const auto switchAfter = accessibility::accessibilityEnabled();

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

    // The desktop's accessibility switch is on for the take and put back afterwards.
    ASSERT_TRUE(switchBefore.has_value());
    EXPECT_EQ(switchDuring, std::optional(true));
    EXPECT_EQ(switchAfter, switchBefore);
}

TEST(CursorTracker, FoldsCaretRequestsMadeWhileAProbeIsPendingIntoOneMore)
{
    TextFieldWindow other;
    const auto field = other.waitUntilReady();
    ASSERT_TRUE(field) << "the text field window did not come up";
    spinEventLoop(1.0);

    CursorTracker tracker;
    tracker.start(QRectF(0, 0, 1920, 1080));
    spinEventLoop(0.2);
    test::FakeInput user;
    // Three keys inside the first probe's wait: the probe they opened and one more after it.
    user.tap(XK_x);
    user.tap(XK_y);
    user.tap(XK_z);
    spinEventLoop(1.0);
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
    spinEventLoop(1.0);
    other.freeze();

    std::optional<CursorTracker::Result> result;
    {
        CursorTracker tracker;
        tracker.start(QRectF(0, 0, 1920, 1080));
        test::FakeInput user;
        user.moveTo(field->center().x(), field->center().y());
        user.click(1);
        for (KeySym key : {XK_a, XK_b, XK_c, XK_d}) {
            user.tap(key);
            spinEventLoop(0.1);
        }
        spinEventLoop(0.5);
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
    spinEventLoop(1.0);

    CursorTracker tracker;
    tracker.start(QRectF(0, 0, 1920, 1080));
    spinEventLoop(0.2);
    test::FakeInput user;
    other.freeze();
    user.tap(XK_x);
    spinEventLoop(0.5);
    other.thaw();
    spinEventLoop(0.5);
    user.tap(XK_y);
    spinEventLoop(1.0);
    const auto result = tracker.stop();

    ASSERT_EQ(result.keys.size(), 2u);
    const auto afterThaw = std::find_if(result.carets.begin(), result.carets.end(), [&](const CaretSample& c) {
        return c.exact && c.t >= result.keys[1];
    });
    EXPECT_NE(afterThaw, result.carets.end()) << "the key typed once the application answers again finds its caret";
}

} // namespace
} // namespace qc
