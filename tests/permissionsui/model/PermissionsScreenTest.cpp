/*
 * Checks the rules that turn permission statuses into what the permissions window says, without
 * opening a window. Most tests build ScreenFacts with facts(), pass them to screenView() and read
 * the titles, notes and row lists that come back. Others call rowView() for a single card or
 * listLimit() for the height of the list. The same facts give different results before a take and
 * in setup, so several tests compare the two.
 */
#include "permissionsui/model/PermissionsScreen.h"
#include "ui-kit/common/Icons.h"

#include <gtest/gtest.h>

using namespace qc::permissionsui;
using qc::PermissionStatus;
using K = qc::RecordingPermission;
using S = PermissionStatus;

namespace {

// Builds the facts as they stand when the window opens. The map is sorted by kind, so the
// permissions are listed in enum order whatever order a test writes them in.
ScreenFacts facts(std::map<K, S> statuses, bool setup = false)
{
    ScreenFacts f;
    for (const auto& [kind, status] : statuses) {
        f.permissions.push_back(kind);
        // This set is fixed at opening. A test that changes f.statuses afterwards plays a
        // permission granted while the window is open.
        if (status != S::granted)
            f.missingAtOpen.insert(kind);
    }
    // Moved from only after the loop above has read it.
    f.statuses = std::move(statuses);
    f.setup = setup;
    return f;
}

// Reduces rows to their kinds, so that one comparison checks both which cards are present and
// their order.
std::vector<K> kinds(const std::vector<RowView>& rows)
{
    std::vector<K> out;
    for (const auto& row : rows)
        out.push_back(row.kind);
    return out;
}

} // namespace

TEST(PermissionsScreen, GoAheadFollowsWhatTheTakeWillLack)
{
    struct Case {
        std::map<K, S> statuses;
        std::optional<QString> goAhead;
        bool accessibilityNote;
    };
    // A missing screen permission leaves no go-ahead at all. Missing accessibility names what is
    // lost and adds a note, while a missing microphone gives the general "Record Anyway". The last
    // case does not list accessibility, so it gets no note about it.
    const Case cases[] = {
        {{{K::screen, S::granted}, {K::accessibility, S::granted}}, QString("Start Recording"), false},
        {{{K::screen, S::granted}, {K::accessibility, S::granted}, {K::microphone, S::notAsked}},
         QString("Record Anyway"), false},
        {{{K::screen, S::granted}, {K::accessibility, S::denied}}, QString("Record Without Tracking"), true},
        {{{K::screen, S::notAsked}, {K::accessibility, S::granted}}, std::nullopt, false},
        {{{K::screen, S::granted}, {K::microphone, S::denied}}, QString("Record Anyway"), false},
    };
    for (const auto& c : cases) {
        const auto view = screenView(facts(c.statuses));
        EXPECT_EQ(view.goAhead, c.goAhead);
        EXPECT_EQ(view.accessibilityNote.has_value(), c.accessibilityNote);
        // The screen note and the go-ahead exclude each other: one of the two is there in each
        // case.
        EXPECT_EQ(view.screenNote.has_value(), !c.goAhead.has_value());
        EXPECT_EQ(view.title, "Before you record");
    }
}

TEST(PermissionsScreen, EverythingGrantedBeforeATakeListsAllInOneList)
{
    const auto view = screenView(facts({{K::screen, S::granted}, {K::accessibility, S::granted}}));
    // With nothing missing there is nothing to fold away, so the allowed kinds fill the main list
    // and the folded one stays empty.
    EXPECT_EQ(kinds(view.missingRows), (std::vector<K>{K::screen, K::accessibility}));
    EXPECT_TRUE(view.allowedRows.empty());
    EXPECT_EQ(view.subtitle, "All set. Quellcast has everything this recording uses.");
}

TEST(PermissionsScreen, MissingKindsFirstScreenLastAllowedFolded)
{
    auto f = facts({{K::screen, S::notAsked}, {K::accessibility, S::granted}, {K::microphone, S::denied},
                    {K::camera, S::granted}});
    const auto view = screenView(f);
    // Enum order would put the screen first. It goes last while it is missing, after the
    // microphone.
    EXPECT_EQ(kinds(view.missingRows), (std::vector<K>{K::microphone, K::screen}));
    EXPECT_EQ(view.allowedHeader, "Allowed (2)");
    EXPECT_EQ(view.allowedNames, "Accessibility, Camera");
    EXPECT_TRUE(view.missingRows.back().dashedBorder);
    // Granted while the window is open: it stays in the upper list, back in its place.
    f.statuses[K::screen] = S::granted;
    // The screen is still in missingAtOpen, which keeps its card in the upper list. As it is no
    // longer missing, it moves from last place back to first.
    const auto later = screenView(f);
    EXPECT_EQ(kinds(later.missingRows), (std::vector<K>{K::screen, K::microphone}));
    EXPECT_EQ(later.missingRows.front().control, "Allowed");
}

TEST(PermissionsScreen, ActionTitleReplacesGoAheadBeforeATakeOnly)
{
    // Everything listed is granted, so without an action the go-ahead would be "Start Recording".
    auto f = facts({{K::screen, S::granted}});
    f.action = "Pick a Window";
    EXPECT_EQ(screenView(f).goAhead, QString("Pick a Window"));
    // The action is still set here, which shows that setup ignores it.
    f.setup = true;
    const auto setup = screenView(f);
    EXPECT_FALSE(setup.goAhead);
    EXPECT_EQ(setup.closeTitle, "Done");
    EXPECT_EQ(setup.title, "Set up Quellcast");
    EXPECT_TRUE(setup.agentBox);
}

TEST(PermissionsScreen, SetupWithoutScreenAndSetupWithEverything)
{
    // In setup a missing screen permission changes both the title and the close button, from "Set
    // up Quellcast" and "Done" to these.
    const auto missing = screenView(facts({{K::screen, S::notAsked}, {K::microphone, S::granted}}, true));
    EXPECT_EQ(missing.title, "Allow Screen Recording");
    EXPECT_EQ(missing.closeTitle, "Later");
    std::map<K, S> all;
    for (auto kind : everyKind())
        all[kind] = S::granted;
    const auto done = screenView(facts(all, true));
    // Unlike the list before a take, setup folds the granted kinds away even when nothing is
    // missing.
    EXPECT_TRUE(done.missingRows.empty());
    EXPECT_EQ(done.allowedHeader, "Allowed (5)");
    EXPECT_EQ(done.subtitle, "All set. Quellcast has everything it can use.");
}

TEST(PermissionsScreen, ScreenCardHints)
{
    struct Case {
        S status;
        bool asked;
        bool restart, reopen;
        QString control;
    };
    // The second value says whether the screen permission was asked for in this window. Not asked
    // yet gives the restart hint, and asked turns it into the reopen hint. A denied screen gets
    // the reopen hint even without asking, and a granted one gets neither although it was asked
    // for.
    const Case cases[] = {
        {S::notAsked, false, true, false, QString::fromUtf8("Allow\u2026")},
        {S::notAsked, true, false, true, QString::fromUtf8("Allow\u2026")},
        {S::denied, false, false, true, "Open Settings"},
        {S::granted, true, false, false, "Allowed"},
    };
    for (const auto& c : cases) {
        const auto row = rowView(K::screen, c.status, c.asked, Screen::beforeTake);
        EXPECT_EQ(row.restartHint.has_value(), c.restart);
        EXPECT_EQ(row.reopenHint.has_value(), c.reopen);
        EXPECT_EQ(row.control, c.control);
    }
    EXPECT_TRUE(rowView(K::accessibility, S::denied, false, Screen::setup).accessibilityHint);
    EXPECT_EQ(rowView(K::camera, S::granted, false, Screen::settings).tag, "Optional");
}

TEST(PermissionsScreen, ListHeightLimit)
{
    // The limit is 40 percent of the first argument: 700 gives 280 and 1200 gives 480. For 500
    // that would be 200, which is raised to 240. Without a first argument it is 380. The second
    // argument caps the result, so 1200 with 150 gives 150 rather than 480.
    EXPECT_DOUBLE_EQ(listLimit(700.0, 1000), 280);
    EXPECT_DOUBLE_EQ(listLimit(1200.0, 1000), 480);
    EXPECT_DOUBLE_EQ(listLimit(500.0, 1000), 240);
    EXPECT_DOUBLE_EQ(listLimit(std::nullopt, 1000), 380);
    EXPECT_DOUBLE_EQ(listLimit(1200.0, 150), 150);
}

// A card never offers a press that cannot help: with no camera or microphone connected there is
// no button but a line saying what to do, and where the settings program could not be opened
// its help text stands on the card.
TEST(PermissionsScreen, CardsWithoutADeadButton)
{
    using Access = qc::PermissionBackend::Access;
    // The missing device outweighs the denied status, which alone would offer "Open Settings".
    const auto noCamera = rowView(K::camera, S::denied, false, Screen::setup, Access::noDevice);
    EXPECT_TRUE(noCamera.control.isEmpty());
    // Stops the test here if there is no hint, since the next line reads through it.
    ASSERT_TRUE(noCamera.deviceHint);
    EXPECT_TRUE(noCamera.deviceHint->startsWith("No camera is connected."));
    const auto noMicrophone = rowView(K::microphone, S::notAsked, false, Screen::beforeTake, Access::noDevice);
    EXPECT_TRUE(noMicrophone.control.isEmpty());
    EXPECT_TRUE(noMicrophone.deviceHint->startsWith("No microphone is connected."));
    // Both statuses must give the same card: without a sound server, asking and opening the
    // settings are equally useless.
    for (const auto status : {S::notAsked, S::denied}) {
        const auto noServer = rowView(K::microphone, status, false, Screen::settings, Access::noServer);
        EXPECT_TRUE(noServer.control.isEmpty()) << "no privacy switch to open";
        EXPECT_EQ(noServer.deviceHint, QString("The sound server isn't running. Start PulseAudio or PipeWire and this "
                                               "shows it by itself."));
    }
    // A refused microphone keeps its button: the sound settings may help.
    EXPECT_EQ(rowView(K::microphone, S::denied, false, Screen::settings, Access::refused).control, "Open Settings");

    // Only devices can be missing; granted cards stay as they are.
    EXPECT_FALSE(rowView(K::accessibility, S::denied, false, Screen::setup, Access::noDevice).deviceHint);
    // Granted wins over a missing device, so an unplugged camera does not take the permission's
    // mark away.
    EXPECT_EQ(rowView(K::camera, S::granted, false, Screen::setup, Access::noDevice).control, "Allowed");

    auto f = facts({{K::screen, S::granted}, {K::camera, S::denied}, {K::accessibility, S::denied}}, true);
    // Help text and device access are kept per kind. Each is set for one card here, and the loop
    // below checks that neither leaks onto the other.
    f.settingsHelp[K::accessibility] = "Turn on the desktop's accessibility support.";
    f.deviceAccess[K::camera] = Access::noDevice;
    const auto view = screenView(f);
    ASSERT_EQ(view.missingRows.size(), 2u);
    for (const auto& row : view.missingRows) {
        // Told apart by kind rather than by position, so this test does not depend on the order of
        // the cards.
        if (row.kind == K::accessibility) {
            EXPECT_EQ(row.control, "Open Settings");
            EXPECT_EQ(row.settingsHelp, QString("Turn on the desktop's accessibility support."));
        } else {
            EXPECT_TRUE(row.control.isEmpty());
            EXPECT_FALSE(row.settingsHelp);
        }
    }
}

TEST(PermissionsScreen, EveryKindHasASymbol)
{
    // A kind added to the enum's list is checked here without a change to the test.
    for (auto kind : qc::permission::allCases)
        EXPECT_TRUE(qc::Icons::has(symbol(kind))) << title(kind).toStdString();
}
