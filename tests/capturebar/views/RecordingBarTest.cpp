/*
 * Follows a take from the recording bar: its clock, pause, level meter, problem sign and stop.
 * Time is not waited for; the test adds seconds to desk.wall and calls refresh(), which makes the
 * clock's text exact. Levels and the two warning flags go in through levels.set(), and the meter
 * and the sign are read back from them. Only the sign's growth and the end of the take are polled.
 */
#include "BarFixture.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/PlainText.h"

#include "capturebar/views/IdleBar.h"
#include "capturebar/views/InputToggles.h"
#include "capturebar/views/RecordButtons.h"
#include "capturebar/views/RecordingBar.h"
#include "capturebar/views/RoundButton.h"

#include <QAccessible>
#include <QLabel>


namespace qc::test {

using RecordingBarTest = BarFixture;

TEST_F(RecordingBarTest, ClockStandsStillInAPauseAndTheProblemsComeMicrophoneFirst)
{
    // Comes before the meter is queried: Qt keeps the interface it first makes for an object, so
    // one installed later would not be used.
    installKitAccessibility();
    captureBar();
    model().setRecordMicrophone(true);
    model().setRecordCamera(true);
    startDisplayTake();
    auto* recording = captureBar().recordingBar();
    ASSERT_NE(recording, nullptr);
    EXPECT_FALSE(captureBar().idleBar()->isVisible());

    desk.wall += 65;
    recording->refresh();
    EXPECT_EQ(recording->clock()->text(), "1:05");
    EXPECT_EQ(recording->clock()->spoken(), "Recorded time 1:05")
        << "a screen reader hears the time";
    recording->pauseButton()->click();
    ASSERT_TRUE(model().isPaused());
    EXPECT_EQ(recording->pauseButton()->accessibleName(), "Resume recording");
    EXPECT_EQ(recording->pauseButton()->toolTip(), plainToolTip("Resume recording (Ctrl+Shift+1)"));
    // Counted by mistake, these ten seconds would make the clock read 1:15.
    desk.wall += 10;
    recording->refresh();
    EXPECT_EQ(recording->clock()->text(), "1:05") << "the clock stands still while paused";

    levels.set({0.1, 0.3, 0.5, 0.2, 0.0, 0.0, 0.1, 0.4, 0.6, 0.2, 0.1, 0.0}, true, true);
    {
        // The level meter as a screen reader finds it: named, the newest level in tenths.
        QAccessibleInterface* meter = QAccessible::queryAccessibleInterface(recording->levelBars());
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->role(), QAccessible::ProgressBar);
        EXPECT_EQ(meter->text(QAccessible::Name), "Microphone level");
        ASSERT_NE(meter->valueInterface(), nullptr);
        EXPECT_EQ(meter->valueInterface()->currentValue().toInt(), 0);
        levels.set({0.1, 0.3, 0.5, 0.2, 0.0, 0.0, 0.1, 0.4, 0.6, 0.2, 0.1, 0.58}, false, true);
        // The last value is the newest, and it is cut down to tenths, not rounded: 0.58 gives 50,
        // not 60.
        EXPECT_EQ(meter->valueInterface()->currentValue().toInt(), 50);
        EXPECT_EQ(meter->text(QAccessible::Value), "50%");
        // Raises both warnings again, as the call above had cleared the microphone's.
        levels.set({0.1, 0.3, 0.5, 0.2, 0.0, 0.0, 0.1, 0.4, 0.6, 0.2, 0.1, 0.0}, true, true);
    }
    const QStringList lines = recording->problems()->message().value_or("").split('\n');
    // Splitting an empty string gives one empty line, so a missing message fails here before
    // lines[1] is read.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("No sound from System Default"));
    EXPECT_TRUE(lines[1].startsWith("The camera's picture is black"));
    EXPECT_EQ(recording->problems()->accessibleName(), "Warning: " + lines[0] + " " + lines[1]);
    ASSERT_TRUE(waitUntil([&] { return recording->problems()->shown() == 1; }, 5000));
    screenshot(captureBar(), "recording-bar-paused");

    recording->pauseButton()->click();
    EXPECT_FALSE(model().isPaused());
    desk.wall += 5;
    recording->refresh();
    // 65 seconds before the pause and 5 after it make 70.
    EXPECT_EQ(recording->clock()->text(), "1:10") << "it goes on from where it stood";
}

TEST_F(RecordingBarTest, StopSavesWithoutAsking)
{
    captureBar();
    startDisplayTake();
    auto* recording = captureBar().recordingBar();
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->stopButton()->toolTip(), plainToolTip("Stop recording (Ctrl+Shift+2)"));
    int asked = 0;
    // Would answer any question and count it, so a stop that asked shows up as a count above 0.
    desk.windows.answer = [&asked](const Question&) -> QCoro::Task<int> {
        ++asked;
        co_return -1;
    };
    recording->stopButton()->click();
    EXPECT_TRUE(waitUntil([&] { return model().phase().is(AppModel::Phase::Kind::idle); }, 10000));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(packages().size(), 1u);
    EXPECT_TRUE(captureBar().idleBar()->isVisible());
    // The bar goes away with its take, so the pointer taken above must not be used from here on.
    EXPECT_EQ(captureBar().recordingBar(), nullptr);
}

} // namespace qc::test
