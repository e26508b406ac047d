/*
 * Checks the words and rules behind the bar's choice of source and inputs: names of windows and
 * displays, the window and size menus, the camera and microphone pickers and the warnings for
 * inputs that deliver nothing. Plain values go in and come straight back as texts, flags or rows,
 * with no screen or device involved. Many cases cover a choice that is absent or no longer listed,
 * where the bar must still have something sensible to show.
 */
#include "capturebar/model/InputTexts.h"
#include "capturebar/model/SourceNames.h"

#include <gtest/gtest.h>

using namespace qc::bar;
using qc::CaptureRatio;

TEST(SourceNames, WindowTitlesAreCutAfterFiftyCharacters)
{
    // Fifty characters are the most that stay whole. One more cuts the title to 47 and an
    // ellipsis, so a cut title ends up shorter than the longest uncut one.
    const QString fifty(50, 'a');
    const QString fiftyOne(51, 'b');
    const QString dash = QString::fromUtf8(" \u2014 ");
    EXPECT_EQ(windowName("Editor", fifty), "Editor" + dash + fifty);
    EXPECT_EQ(windowName("Editor", fiftyOne), "Editor" + dash + QString(47, 'b') + QString::fromUtf8("\u2026"));
    EXPECT_EQ(windowName("Editor", ""), "Editor");
    // A missing application name is replaced by a general word, whereas a missing title drops the
    // dash as well.
    EXPECT_EQ(windowName("", "Notes"), "Window" + dash + "Notes");
    // User-perceived characters: 51 flags of two code points each are cut after 47 flags.
    QString flags;
    // Each of the two code points takes two UTF-16 units, so one flag is four units of a QString
    // and 47 flags are 188. Counting units or code points instead would cut far too early and
    // could split a flag.
    for (int i = 0; i < 51; ++i)
        flags += QString::fromUtf8("\U0001F1EB\U0001F1F7");
    const QString cut = windowName("A", flags);
    EXPECT_EQ(cut, "A" + dash + flags.left(47 * 4) + QString::fromUtf8("\u2026"));
}

TEST(SourceNames, DisplayNamesAndAreaHelp)
{
    // An id that is not listed still gets a name, made from its number; the bare word is for no id
    // at all.
    const std::vector<NamedDisplay> displays{{70, "Dell U2720Q"}, {71, "HDMI-1"}};
    EXPECT_EQ(screenName(std::nullopt, displays), "Display");
    EXPECT_EQ(screenName(71, displays), "HDMI-1");
    EXPECT_EQ(screenName(99, displays), "Display 99");
    // Fractions are dropped, not rounded: 1280.7 by 719.6 would otherwise read 1281 by 720.
    EXPECT_EQ(areaHelp(QRectF(10, 10, 1280.7, 719.6)),
              QString::fromUtf8("Area 1280 \u00d7 719: click to change it, right-click for a shape or size"));
    EXPECT_TRUE(areaHelp(std::nullopt).startsWith("Drag a rectangle"));
}

TEST(SourceNames, WindowMenuHeadAndResizeSubmenu)
{
    EXPECT_EQ(windowMenuHead(true, false).noWindows, true);
    EXPECT_EQ(windowMenuHead(true, true).noWindows, false);
    // Without permission the list is empty for another reason, so the menu offers to allow
    // recording and does not claim that there are no windows.
    const auto denied = windowMenuHead(false, false);
    EXPECT_EQ(denied.pickTitle, QString::fromUtf8("Allow Screen Recording to List Windows\u2026"));
    EXPECT_FALSE(denied.divider);
    EXPECT_FALSE(denied.noWindows);

    struct Case {
        bool windowMode, chosen;
        QString app, title;
        bool enabled;
    };
    // The row is enabled only in window mode with a window chosen. The title depends on the mode
    // alone: in window mode it names the application even when nothing is chosen, outside it the
    // general title is used.
    const Case cases[] = {
        {true, true, "Window", "Resize Window Window", true}, // chosen but no longer listed
        {true, false, "Window", "Resize Window Window", false},
        {false, true, "Editor", "Resize Window", false},
        {true, true, "Editor", "Resize Editor Window", true},
    };
    for (const auto& c : cases) {
        const auto head = resizeMenuHead(c.windowMode, c.chosen, c.app);
        EXPECT_EQ(head.title, c.title);
        EXPECT_EQ(head.enabled, c.enabled);
    }
}

TEST(SourceNames, ExactSizesAreUsableWhenTheyFitTheWholeScreen)
{
    // The size is in points and the scale gives pixels per point. At scale 2 this screen has 2880
    // by 1800 pixels, and a 1920 by 1080 area takes up just 960 by 540 points of it.
    const AreaScreen retina{QSizeF(1440, 900), 2};
    const AreaScreen plain{QSizeF(1440, 900), 1};
    struct Case {
        CaptureRatio ratio;
        std::optional<AreaScreen> screen;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {CaptureRatio::r16x9, retina, {true, true, true, false}},
        // At scale 1 a 1920 x 1080 area does not fit a 1440 x 900 screen.
        {CaptureRatio::r16x9, plain, {true, false, false, false}},
        {CaptureRatio::free, retina, {true, true, true, false}}, // free offers the 16:9 sizes
        {CaptureRatio::r16x9, std::nullopt, {false, false, false, false}},
        {CaptureRatio::r16x10, plain, {true, false, false}},
    };
    for (const auto& c : cases) {
        const auto rows = areaSizeRows(c.ratio, c.screen);
        // The loop indexes both lists by the same number, so a differing count has to end the test
        // here.
        ASSERT_EQ(rows.size(), c.enabled.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].enabled, c.enabled[i]) << rows[i].title.toStdString();
    }
    EXPECT_EQ(sizeSectionTitle(CaptureRatio::free), "Exact size (16:9)");
    EXPECT_EQ(sizeSectionTitle(CaptureRatio::r9x16), "Exact size (9:16)");
}

// The picker functions accept this enum of the test's own, so they are tied to no fixed set of
// inputs.
enum class Pick { camera, microphone };

TEST(InputToggles, PickingOnlyEverClosesItsOwnPicker)
{
    using P = std::optional<Pick>;
    EXPECT_TRUE(picking(P(Pick::camera), Pick::camera));
    EXPECT_FALSE(picking(P(Pick::microphone), Pick::camera));
    EXPECT_FALSE(picking(P(), Pick::camera));
    struct Case {
        P current;
        Pick kind;
        bool shown;
        P after;
    };
    // Only a false for the picker that is open now changes the value; the other rows hand back
    // what they were given. A close reported late by one input therefore can't shut the picker of
    // the other.
    const Case cases[] = {
        {P(Pick::microphone), Pick::microphone, false, P()},
        {P(Pick::camera), Pick::microphone, false, P(Pick::camera)}, // another input's picker stays
        {P(), Pick::camera, true, P()},                              // the bar never opens one
        {P(Pick::camera), Pick::camera, true, P(Pick::camera)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(afterPickingSet(c.current, c.kind, c.shown), c.after);
}

TEST(InputToggles, NamesHelpAndBadges)
{
    const std::vector<Device> cameras{{"/dev/video0", "Integrated Camera"}};
    EXPECT_EQ(deviceName(std::nullopt, cameras, "Camera"), "Camera");
    // A device that has been unplugged reads the same as none chosen.
    EXPECT_EQ(deviceName(std::string("gone"), cameras, "Camera"), "Camera");
    EXPECT_EQ(deviceName(std::string("/dev/video0"), cameras, "Camera"), "Integrated Camera");
    EXPECT_EQ(cameraHelp("Integrated Camera", true), "Camera: Integrated Camera (right-click to choose)");
    EXPECT_EQ(cameraHelp("Camera", false), "No camera found");
    EXPECT_FALSE(cameraWarning(false, true)); // an off camera never warns
    EXPECT_TRUE(cameraWarning(true, true));
    EXPECT_TRUE(microphoneWarning(true, true, "System Default")->startsWith("No sound yet from System Default"));
    // The height runs in a straight line from 2 to 16, so half level gives 2 plus 7, and silence
    // still leaves a visible stub.
    EXPECT_DOUBLE_EQ(levelBarHeight(0.5), 9);
    EXPECT_DOUBLE_EQ(levelBarHeight(1), 16);
    EXPECT_DOUBLE_EQ(levelBarHeight(0), 2);
}

TEST(RecordingProblems, MicrophoneFirstAndOnlyForInputsThatRecord)
{
    struct Case {
        std::optional<QString> microphone;
        bool silent, camera, black;
        int count;
    };
    // A microphone without a name counts as off, so its silence is no problem; a black picture
    // counts only while the camera is on.
    const Case cases[] = {
        {std::nullopt, true, false, true, 0}, // both off: nothing, whatever the monitor says
        {QString("USB Mic"), true, false, false, 1},
        {std::nullopt, false, true, true, 1},
        {QString("USB Mic"), true, true, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordingProblems(c.microphone, c.silent, c.camera, c.black).size(), c.count);
    // The order matters to both texts below: the tool tip puts each problem on its own line, while
    // the accessible name runs them together as one sentence after another.
    const auto both = recordingProblems(QString("USB Mic"), true, true, true);
    EXPECT_TRUE(both[0].startsWith("No sound from USB Mic"));
    EXPECT_EQ(problemsToolTip(both), both[0] + "\n" + both[1]);
    EXPECT_EQ(problemsAccessibleName(both), "Warning: " + both[0] + " " + both[1]);
}
