/*
 * Checks the functions that turn plain values into the bar's words and small decisions: the clock,
 * the shortcut hints, the record slot, the teleprompter button and the product menu. They are
 * called directly with values and need no window, session or event loop. The record slot and the
 * teleprompter's hold on recording take the same two inputs, the switch and the state of the voice
 * model, so a change to those states has to keep both in step.
 */
#include "capturebar/model/BarTexts.h"
#include "capturebar/model/ProductMenuItems.h"
#include "capturebar/model/RecSlotState.h"
#include "capturebar/model/Teleprompter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace qc::bar;

TEST(BarTexts, ClockShowsMinutesAndSecondsWithoutAnHourField)
{
    // Seconds are rounded before they are split into fields: 59.6 becomes 60 and reads 1:00, never
    // 0:60. Minutes run on past the hour, so 3725 is 62 times 60 plus 5. Negative and undefined
    // times read as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"}, {65, "1:05"}, {3725, "62:05"}, {59.4, "0:59"}, {59.6, "1:00"},
        {-3, "0:00"}, {std::numeric_limits<double>::quiet_NaN(), "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(clockText(seconds), text) << seconds;
}

TEST(BarTexts, ShortcutsAreSpelledTheLinuxWay)
{
    EXPECT_EQ(withShortcut("Start recording", recordKeys()), "Start recording (Ctrl+Return)");
    EXPECT_EQ(withShortcut("Stop recording", stopKeys()), "Stop recording (Ctrl+Shift+2)");
    EXPECT_EQ(withShortcut("Pause recording", pauseKeys()), "Pause recording (Ctrl+Shift+1)");
    EXPECT_EQ(toggleToolTip("System audio", false), "System audio: off");
}

TEST(RecSlot, ShowsTheRecordButtonUnlessTheTeleprompterWaitsForItsModel)
{
    using Kind = RecSlotView::Kind;
    // Fractions that are not finite must still end up between 0 and 100 percent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        bool on;
        VoiceModelState model;
        Kind kind;
        int percent;
    };
    // The switch is looked at first: while it is off, even a half-finished download leaves the
    // record button, with percent 0. Percentages are cut, not rounded, so 0.999 gives 99 and 100
    // appears only once the fraction reaches 1.
    const Case cases[] = {
        {false, VoiceModelDownloading{PrompterLanguage::english, 0.5}, Kind::record, 0},
        {true, VoiceModelReady{}, Kind::record, 0},
        {true, VoiceModelDownloading{PrompterLanguage::french, 0}, Kind::downloading, 0},
        {true, VoiceModelDownloading{PrompterLanguage::english, 0.999}, Kind::downloading, 99},
        {true, VoiceModelDownloading{PrompterLanguage::english, 1.0}, Kind::downloading, 100},
        {true, VoiceModelDownloading{PrompterLanguage::english, nan}, Kind::downloading, 0},
        {true, VoiceModelDownloading{PrompterLanguage::english, inf}, Kind::downloading, 100},
        {true, VoiceModelDownloading{PrompterLanguage::english, -inf}, Kind::downloading, 0},
        {true, VoiceModelFailed{PrompterLanguage::english, "Offline."}, Kind::failed, 0},
    };
    for (const auto& c : cases) {
        const auto view = recSlotView(c.on, c.model);
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.percent, c.percent);
        // Only this kind shows a percentage. The argument replaces the %1 and the last percent
        // sign stays, so 99 reads as 99%.
        if (c.kind == Kind::downloading)
            EXPECT_EQ(view.text, QString::fromUtf8("Downloading model\u2026 %1%").arg(c.percent));
    }
}

TEST(RecSlot, HelpTextsNameTheLanguageAndCarryTheMessage)
{
    // French, so that a tip with English written into it would fail.
    const auto pill = recSlotView(true, VoiceModelDownloading{PrompterLanguage::french, 0});
    EXPECT_TRUE(pill.toolTip.contains("French")) << pill.toolTip.toStdString();
    EXPECT_TRUE(pill.toolTip.contains("about 200 MB"));
    EXPECT_EQ(pill.accessibleName, "Downloading the speech model, 0 percent");
}

// A missing model is fetched on the Speech page of Settings, not from the bar: the button and
// both sentences offer only what the bar can do, looking for the model again.
TEST(RecSlot, AMissingModelSaysWhereToGetItAndTheButtonChecksAgain)
{
    // This message is placed unchanged in the middle of the longer texts below, with another
    // sentence right after it, so it has to be made of whole sentences with their full stops.
    const QString french = "The French speech model isn't downloaded yet. Download it on the Speech page of Settings.";
    const auto slot = recSlotView(true, VoiceModelFailed{PrompterLanguage::french, french});
    EXPECT_EQ(slot.text, "Check Again");
    EXPECT_EQ(slot.accessibleName, "Check again for the speech model");
    EXPECT_EQ(slot.toolTip, "The French speech model isn't installed: The French speech model isn't downloaded yet. "
                            "Download it on the Speech page of Settings. Once it's in, click to check again. Turning "
                            "off Follow my voice lets you record now.");

    struct Case {
        bool on;
        VoiceModelState model;
        std::optional<QString> hold;
    };
    // An empty hold means that recording may start. With the switch off neither a failed nor a
    // running download holds it back; with it on, only a ready model lets it go.
    const Case cases[] = {
        {true, VoiceModelReady{}, std::nullopt},
        {false, VoiceModelFailed{PrompterLanguage::french, french}, std::nullopt},
        {false, VoiceModelDownloading{PrompterLanguage::french, 0.5}, std::nullopt},
        {true, VoiceModelDownloading{PrompterLanguage::french, 0.5},
         "Voice follow's speech model is still downloading: recording can start once it's in (or turn off Follow my "
         "voice)."},
        {true, VoiceModelFailed{PrompterLanguage::french, french},
         "Voice follow's speech model isn't installed: The French speech model isn't downloaded yet. Download it on "
         "the Speech page of Settings. Once it's in, click Check Again, or turn off Follow my voice to record now."},
    };
    for (const auto& c : cases) {
        const auto hold = teleprompterHold(c.on, c.model);
        EXPECT_EQ(hold, c.hold) << (hold ? hold->toStdString() : "no hold");
    }
}

TEST(TeleprompterButton, ClickMovesTheSwitchAndThePopoverTogetherRightClickOnlyOpens)
{
    struct Case {
        PrompterButtonState before;
        PrompterButtonState click;
        PrompterButtonState rightClick;
    };
    // Each pair is the switch, then the popover. A click flips the switch and gives the popover
    // the same value, whatever it was before: on with the popover closed becomes off and still
    // closed, not off and open. A right click keeps the switch and leaves the popover open, also
    // when it was open already.
    const Case cases[] = {
        {{false, false}, {true, true}, {false, true}},
        {{true, true}, {false, false}, {true, true}},
        {{true, false}, {false, false}, {true, true}},
        {{false, true}, {true, true}, {false, true}}, // switched off inside the open popover
    };
    for (const auto& c : cases) {
        EXPECT_EQ(afterClick(c.before), c.click);
        EXPECT_EQ(afterRightClick(c.before), c.rightClick);
    }
    // The first text typed turns the teleprompter on, while an empty script leaves the switch as
    // it was.
    EXPECT_TRUE(enabledAfterScriptEdit(false, "H"));
    EXPECT_FALSE(enabledAfterScriptEdit(false, ""));
    EXPECT_TRUE(enabledAfterScriptEdit(true, "")); // emptying never turns it off
    EXPECT_EQ(prompterHelp(true), "Teleprompter: on (right-click for the script)");
}

TEST(ProductMenu, RecentTitlesAndTheCountdownCheck)
{
    // The title is the last part of the path, with a closing slash ignored. Only the package
    // ending is cut off, so another one, as in Demo.old, stays part of the name.
    EXPECT_EQ(recentTitle("/home/a/Videos/Demo.quellcast"), "Demo");
    EXPECT_EQ(recentTitle("/home/a/Videos/Demo.quellcast/"), "Demo");
    EXPECT_EQ(recentTitle("/home/a/Videos/Demo.old"), "Demo.old");
    EXPECT_EQ(recentTitle("/home/a/Videos/Take"), "Take");
    EXPECT_EQ(countdownTitle(0), "Off");
    EXPECT_EQ(countdownTitle(5), "5 seconds");
    // Each match adds one, so the sum is the number of ticked rows. 0, 3 and 5 are on offer and
    // tick exactly one; 4 is not, and ticks none rather than the nearest.
    for (int stored : {0, 3, 5, 4}) {
        int checked = 0;
        for (int choice : countdownChoices)
            checked += countdownChecked(choice, stored);
        EXPECT_EQ(checked, stored == 4 ? 0 : 1) << stored;
    }
}
