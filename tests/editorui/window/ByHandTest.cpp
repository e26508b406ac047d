// The editor window worked as a person works it, with clicks and keys through the display
// server: Space plays whatever was clicked last, a focused slider, segmented control or group of
// choices keeps the arrows, Return presses the focused button or exports from the sheet, quick
// arrow presses all count, Undo looks disabled while there is nothing to undo, and a screen
// reader hears the playhead's time and the status line.
#include "RealInput.h"
#include "ScreenPlaces.h"

#include "editor/export/ExportChoices.h"
#include "editor/export/ExportJob.h"
#include "editorui/export/ExportSheet.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/TransportParts.h"
#include "editorui/window/EditorToolbar.h"
#include "editorui/window/LookColumn.h"
#include "editorui/window/ProjectTitle.h"
#include "support/ScreenReaderProcess.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/rows/ToggleRow.h"

#include <atspi/atspi-constants.h>

#include <algorithm>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace qc::editorui::test {
namespace {

namespace fs = std::filesystem;

class EditorByHand : public EditorWindowTest {
protected:
    void openByHand(fixtures::FixtureSpec spec = {})
    {
        // As the application does at its start: the kit's roles and descriptions for screen readers.
        installKitAccessibility();
        ASSERT_NO_FATAL_FAILURE(open(spec));
        ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); })) << "the editor never became active";
        // The window manager and the window have answered all that the showing asked of them.
        ASSERT_TRUE(letTakeIn());
    }

    int frameOf(double seconds) const { return int(std::lround(seconds * window->editor()->canvas().frameRate)); }

    // Waits until the playhead and the picture have come to rest on the same frame.
    void settle()
    {
        spinUntil([&] {
            return shownTime() && std::abs(*shownTime() - editor().currentOutputTime()) < 0.5 / editor().canvas().frameRate;
        }, 10);
    }
};

using qc::test::AccessibleNode;
using qc::test::findNode;

std::vector<AccessibleNode> accessibleTree() { return qc::test::readAccessibleTree(); }

// The tree as a screen reader reads it once it holds what `shows` looks for (read again until
// it does, at most a minute): the bridge passes a change to the bus on later turns.
std::vector<AccessibleNode> accessibleTreeOnce(const std::function<bool(const std::vector<AccessibleNode>&)>& shows)
{
    return qc::test::readAccessibleTreeOnce(shows);
}

TEST_F(EditorByHand, SpacePlaysAfterAClickOnEachToolbarAndRailButton)
{
    // Long enough that the playing a Space starts is still going when the next Space comes,
    // however slow the machine.
    fixtures::FixtureSpec spec;
    spec.duration = 12;
    ASSERT_NO_FATAL_FAILURE(openByHand(spec));
    EditorToolbar* toolbar = window->toolbar();

    // A fresh recording has nothing to undo, and its Undo and Redo look it.
    EXPECT_FALSE(toolbar->undo()->isEnabled());
    EXPECT_FALSE(toolbar->redo()->isEnabled());
    const int faded = brightest(toolbar->undo()->grab().toImage());
    const int lit = brightest(toolbar->showInFiles()->grab().toImage());
    EXPECT_LT(faded, lit - 60) << "a disabled Undo is drawn as bright as an enabled button";

    // One edit to undo, so that a click on Undo does something.
    editor().seekToOutput(2.0);
    ASSERT_TRUE(typeByHand("w"));
    ASSERT_EQ(editor().splits().size(), 1u);
    ASSERT_TRUE(spinUntil([&] { return toolbar->undo()->isEnabled(); }));
    EXPECT_GT(brightest(toolbar->undo()->grab().toImage()), faded + 60);

    std::vector<std::pair<QString, QAbstractButton*>> buttons = {
        {QStringLiteral("Undo"), toolbar->undo()}, {QStringLiteral("Redo"), toolbar->redo()},
        {QStringLiteral("New Recording"), toolbar->newRecording()}};
    for (LookPanel panel : window->look()->offered())
        buttons.emplace_back(window->look()->button(panel)->accessibleName(), window->look()->button(panel));
    // Whether playing started since the last look: on a busy machine a short take can play to
    // its end before the test looks.
    bool started = false;
    const auto watch = QObject::connect(window->editor().get(), &editor::EditorModel::changed, window.get(),
                                        [&](editor::EditorModel::Field field) {
                                            if (field == editor::EditorModel::Field::isPlaying && editor().isPlaying())
                                                started = true;
                                        });
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(clickByHand(button));
        const auto afterClick = editor().splits().size();
        const bool cardAfterClick = window->look()->cardOpen();
        ASSERT_FALSE(editor().isPlaying());
        // From the start, so that the take's end is as far off as it can be: a Space that
        // stops the playing is then told from the end stopping it.
        editor().seekToOutput(0);
        settle();
        started = false;
        // Each key is waited for: on a busy machine the window may take it in after a while.
        ASSERT_TRUE(typeByHand("space"));
        EXPECT_TRUE(spinUntil([&] { return started; })) << "Space did not play";
        ASSERT_TRUE(typeByHand("space"));
        EXPECT_TRUE(spinUntil([&] { return !editor().isPlaying(); })) << "Space did not pause";
        EXPECT_LT(editor().currentOutputTime(), editor().timelineDuration() - 0.1)
            << "the take played to its end: Space did not pause it";
        // Space pressed nothing a second time.
        EXPECT_EQ(editor().splits().size(), afterClick);
        EXPECT_EQ(window->look()->cardOpen(), cardAfterClick);
    }
    QObject::disconnect(watch);
    EXPECT_EQ(host.newRecordings, 1);
    keepScreenshot(window->grab().toImage(), "by-hand-after-clicks");
}

TEST_F(EditorByHand, AFocusedControlKeepsTheArrowsAndReturnPressesTheFocusedButton)
{
    ASSERT_NO_FATAL_FAILURE(openByHand());
    editor().seekToOutput(1.0);
    settle();

    // The Canvas panel's frame rates are a group of choices: the arrows walk it.
    QAbstractButton* canvas = window->look()->button(LookPanel::canvas);
    focusByKeyboard(canvas);
    ASSERT_TRUE(typeByHand("Return"));
    ASSERT_EQ(window->look()->panel(), LookPanel::canvas) << "Return did not press the focused rail button";
    ASSERT_TRUE(window->look()->cardOpen());
    // Controls found are used before the next turn of the event loop, or their values kept: the
    // panels may make their controls anew on any turn.
    ChoiceTiles* rates = nullptr;
    for (auto* tiles : window->findChildren<ChoiceTiles*>())
        if (tiles->isVisible() && tiles->count() == 5 && tiles->tile(0)->accessibleName() == QStringLiteral("24"))
            rates = tiles;
    ASSERT_TRUE(rates) << "no frame-rate choices in the Canvas panel";
    const int rate = editor().canvas().frameRate;
    std::size_t chosen = 0;
    while (chosen < rates->count() && !rates->tile(chosen)->isSelected())
        ++chosen;
    ASSERT_LT(chosen, rates->count());
    const bool last = chosen + 1 == rates->count();
    focusByKeyboard(rates->tile(chosen));
    const double playhead = editor().currentOutputTime();
    ASSERT_TRUE(typeByHand(last ? "Left" : "Right"));
    EXPECT_NE(editor().canvas().frameRate, rate) << "the arrow did not choose the next frame rate";
    EXPECT_DOUBLE_EQ(editor().currentOutputTime(), playhead) << "the arrow moved the playhead";
    editor().undo();
    ASSERT_TRUE(spinUntil([&] { return editor().canvas().frameRate == rate; })) << editor().canvas().frameRate;
    settle();

    // A slider of the Cursor panel takes Right and Left; Home and End stay with it.
    focusByKeyboard(window->look()->button(LookPanel::cursor));
    ASSERT_TRUE(typeByHand("Return"));
    ASSERT_EQ(window->look()->panel(), LookPanel::cursor);
    Slider* size = nullptr;
    for (auto* slider : window->findChildren<Slider*>())
        if (slider->isVisible() && slider->accessibleName() == QStringLiteral("Cursor size"))
            size = slider;
    ASSERT_TRUE(size) << "no Cursor size slider";
    const double before = editor().settings().size;
    const double upper = size->upper(), lower = size->lower();
    focusByKeyboard(size);
    ASSERT_TRUE(typeByHand("Right Right"));
    EXPECT_GT(editor().settings().size, before) << "Right did not move the focused slider";
    ASSERT_TRUE(typeByHand("End"));
    EXPECT_DOUBLE_EQ(editor().settings().size, upper) << "End did not take the slider to its top";
    ASSERT_TRUE(typeByHand("Home"));
    EXPECT_DOUBLE_EQ(editor().settings().size, lower) << "Home did not take the slider to its bottom";
    EXPECT_DOUBLE_EQ(editor().currentOutputTime(), playhead) << "the slider's keys moved the playhead";
    ASSERT_TRUE(typeByHand("Left Left"));

    // The zoom drawer's segmented control takes them too.
    editor().addZoom(0.5, 1.5);
    ASSERT_FALSE(editor().zooms().empty());
    editor().select(editor::EditorSelection::zoom(editor().zooms().front().id));
    editor().setShowsSelectionEditor(true);
    GlassSegmented* modes = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        modes = window->findChild<GlassSegmented*>(QStringLiteral("zoom.mode"));
        return modes && modes->isVisible();
    }, 10)) << "the zoom drawer did not show its modes";
    const auto mode = editor().zooms().front().mode();
    focusByKeyboard(modes);
    ASSERT_TRUE(typeByHand("Right"));
    EXPECT_NE(editor().zooms().front().mode(), mode) << "Right did not reach the segmented control";
    EXPECT_DOUBLE_EQ(editor().currentOutputTime(), playhead);
    keepScreenshot(window->grab().toImage(), "by-hand-drawer-keys");

    // With a clicked button focused, the arrows are the playhead's again and Return presses
    // nothing.
    ASSERT_TRUE(clickByHand(window->look()->button(LookPanel::canvas)));
    const bool open = window->look()->cardOpen();
    const LookPanel panel = window->look()->panel();
    ASSERT_TRUE(typeByHand("Return"));
    EXPECT_EQ(window->look()->cardOpen(), open);
    EXPECT_EQ(window->look()->panel(), panel);
    const int frame = frameOf(editor().currentOutputTime());
    ASSERT_TRUE(typeByHand("Right"));
    EXPECT_EQ(frameOf(editor().currentOutputTime()), frame + 1);

    // Pressed from the keyboard, Edit Cursor Path keeps the focus in the window.
    editor().setShowsSelectionEditor(false);
    window->look()->button(LookPanel::cursor)->click();
    ASSERT_TRUE(spinUntil([&] { return window->look()->panel() == LookPanel::cursor && window->look()->cardOpen(); }));
    QAbstractButton* edit = nullptr;
    for (auto* button : window->look()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->accessibleName() == QStringLiteral("Edit Cursor Path"))
            edit = button;
    ASSERT_TRUE(edit);
    focusByKeyboard(edit);
    ASSERT_TRUE(typeByHand("Return"));
    ASSERT_TRUE(editor().isKeyframeMode());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "nothing has the focus after Edit Cursor Path";
    EXPECT_TRUE(window->look()->isAncestorOf(focus)) << "the focus left the card: " << focus->metaObject()->className();
    editor().toggleKeyframeMode();
}

// A coach tip's button pressed from the keyboard goes away with its tip; the keyboard stays in the
// window, on the next tip or past the strip, each time until no tip is left.
TEST_F(EditorByHand, TheKeyboardStaysInTheWindowWhenACoachTipIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(openByHand());
    const auto tipButton = [&]() -> QPushButton* {
        for (auto* strip : window->findChildren<CoachStrip*>())
            for (auto* button : strip->findChildren<QPushButton*>())
                if (button->isVisible())
                    return button;
        return nullptr;
    };
    QPushButton* tip = tipButton();
    ASSERT_TRUE(tip) << "the recording shows no coach tip";
    for (int taken = 0; tip && taken < 4; ++taken, tip = tipButton()) {
        const std::string name = tip->text().toStdString();
        SCOPED_TRACE(name);
        focusByKeyboard(tip);
        ASSERT_TRUE(typeByHand("Return"));
        // The tip acts and the focus moves on on later turns.
        spinUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus != tip && focus->isVisible() && window->isAncestorOf(focus);
        });
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the focus after " << name;
        EXPECT_TRUE(focus->isVisible() && window->isAncestorOf(focus)) << focus->metaObject()->className();
    }
}

TEST_F(EditorByHand, QuickArrowPressesAllCount)
{
    fixtures::FixtureSpec spec;
    spec.duration = 6;
    ASSERT_NO_FATAL_FAILURE(openByHand(spec));
    // As fast as a held key repeats, and slower, so that seeks end between the presses.
    for (int delay : {5, 40}) {
        SCOPED_TRACE(testing::Message() << delay << " ms apart");
        ASSERT_TRUE(typeByHand("Home"));
        settle();
        ASSERT_EQ(frameOf(editor().currentOutputTime()), 0);
        ASSERT_TRUE(typeByHand(repeated("Right", 20), delay));
        settle();
        EXPECT_EQ(frameOf(editor().currentOutputTime()), 20) << "20 Right presses";
        ASSERT_TRUE(typeByHand("Home"));
        settle();
        ASSERT_TRUE(typeByHand(repeated("shift+Right", 10), delay));
        settle();
        EXPECT_EQ(frameOf(editor().currentOutputTime()), 100) << "10 Shift+Right presses";
    }
    EXPECT_NEAR(*shownTime(), editor().currentOutputTime(), 0.5 / editor().canvas().frameRate);
}

TEST_F(EditorByHand, ReturnInTheSheetExportsWithTheClickedFormatAndAScreenReaderHearsIt)
{
    ASSERT_NO_FATAL_FAILURE(openByHand());
    editor::rememberExportFormat(media::ExportFormat::h264);
    editor::setCopiesExportToClipboard(false);
    const fs::path target = dir / "Demo.gif";
    std::optional<media::ExportFormat> asked;
    window->setAskDestination([&](const std::string&, media::ExportFormat format) -> std::optional<fs::path> {
        asked = format;
        return target;
    });

    // Return right away exports in the remembered format (here the destination is refused).
    window->setAskDestination([&](const std::string&, media::ExportFormat format) -> std::optional<fs::path> {
        asked = format;
        return std::nullopt;
    });
    bool returned = false;
    whenSheetIsActive([&](ExportSheet&) {
        returned = true;
        letTakeIn();
        typeByHand("Return");
    });
    ASSERT_TRUE(clickByHand(window->toolbar()->exportButton()));
    ASSERT_TRUE(spinUntil([&] { return returned && asked; })) << "Return in a fresh sheet did not export";
    EXPECT_EQ(*asked, media::ExportFormat::h264);
    asked.reset();
    window->setAskDestination([&](const std::string&, media::ExportFormat format) -> std::optional<fs::path> {
        asked = format;
        return target;
    });

    // In the sheet: a click on GIF, a click on the clipboard switch, then Return.
    bool acted = false;
    whenSheetIsActive([&](ExportSheet& sheet) {
        acted = true;
        letTakeIn();
        clickByHand(sheet.tiles()->tile(3));
        EXPECT_EQ(sheet.format(), media::ExportFormat::gif);
        clickByHand(sheet.clipboard()->toggle());
        EXPECT_TRUE(editor::copiesExportToClipboard());
        keepScreenshot(sheet.grab().toImage(), "by-hand-export-sheet");
        typeByHand("Return");
    });
    ASSERT_TRUE(clickByHand(window->toolbar()->exportButton()));
    ASSERT_TRUE(spinUntil([&] { return acted; })) << "the sheet never showed";
    ASSERT_TRUE(spinUntil([&] { return asked.has_value(); })) << "Return did not export";
    EXPECT_EQ(*asked, media::ExportFormat::gif);
    EXPECT_EQ(editor::rememberedExportFormat(), media::ExportFormat::gif);
    EXPECT_TRUE(editor::copiesExportToClipboard()) << "Return flipped the clipboard switch back";
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting() && editor().status(); }, 90));
    EXPECT_EQ(editor().status(), afterExport("Exported to Demo.gif and copied: paste it anywhere.", dir.path()));
    const QString status = QString::fromStdString(editor().status().value_or(""));
    editor::rememberExportFormat(media::ExportFormat::h264);
    editor::setCopiesExportToClipboard(false);

    // A screen reader finds the status sentence and the playhead's time, and descriptions
    // without markup.
    editor().seekToOutput(2.0);
    settle();
    const auto nodes = accessibleTreeOnce([&](const std::vector<AccessibleNode>& nodes) {
        return findNode(nodes, [&](const AccessibleNode& n) { return n.name == status; }) &&
               findNode(nodes, [](const AccessibleNode& n) {
                   return n.name.startsWith(QStringLiteral("Playhead ")) &&
                          (n.name.contains(QStringLiteral(" 2 seconds")) || n.name.contains(QStringLiteral(" 2.00 seconds")));
               });
    });
    ASSERT_FALSE(nodes.empty()) << "nothing of the window on the accessibility bus";
    EXPECT_TRUE(findNode(nodes, [&](const AccessibleNode& n) { return n.name == status; }))
        << "the status line is not heard";
    const AccessibleNode* playhead =
        findNode(nodes, [](const AccessibleNode& n) { return n.name.startsWith(QStringLiteral("Playhead ")); });
    ASSERT_TRUE(playhead) << "the playhead's readout has no time in its name";
    EXPECT_TRUE(playhead->name.contains(QStringLiteral(" 2 seconds")) || playhead->name.contains(QStringLiteral(" 2.00 seconds")))
        << playhead->name.toStdString();
    EXPECT_TRUE(findNode(nodes, [](const AccessibleNode& n) { return n.name.startsWith(QStringLiteral("Length ")); }));
    for (const auto& node : nodes)
        EXPECT_FALSE(node.description.contains(QStringLiteral("<qt>"))) << node.name.toStdString() << ": "
                                                                          << node.description.toStdString();
}

TEST_F(EditorByHand, AScreenReaderFindsAWindowChoicesThatSaySelectedAndButtonsThatArePressed)
{
    ASSERT_NO_FATAL_FAILURE(openByHand());
    ASSERT_TRUE(clickByHand(window->look()->button(LookPanel::canvas)));
    ASSERT_TRUE(spinUntil([&] { return window->look()->cardOpen() && window->look()->panel() == LookPanel::canvas; }));
    const auto tileNamed = [&](const QString& name) -> ChoiceTile* {
        for (auto* tile : window->findChildren<ChoiceTile*>())
            if (tile->accessibleName() == name && tile->isVisible())
                return tile;
        return nullptr;
    };
    ChoiceTile* thirty = tileNamed(QStringLiteral("30"));
    ASSERT_TRUE(thirty) << "no 30 fps tile in the Canvas panel";
    ASSERT_FALSE(thirty->isSelected());

    // Once the bridge has the card's panel: its chosen tiles.
    const auto nodes = accessibleTreeOnce([](const std::vector<AccessibleNode>& nodes) {
        return std::count_if(nodes.begin(), nodes.end(), [](const AccessibleNode& n) {
                   return n.role == ATSPI_ROLE_RADIO_BUTTON && n.has(ATSPI_STATE_SELECTED);
               }) >= 3;
    });
    ASSERT_GT(nodes.size(), 2u) << "nothing of the window on the accessibility bus";
    // The application, then its window: a frame, as a reader lists windows, not a pane.
    EXPECT_EQ(nodes[0].role, unsigned(ATSPI_ROLE_APPLICATION));
    EXPECT_EQ(nodes[1].role, unsigned(ATSPI_ROLE_FRAME)) << nodes[1].name.toStdString();
    std::string toggledButtons;
    int choices = 0, chosen = 0;
    for (const auto& node : nodes) {
        // A push button that is not on or off is pressed; only check boxes and toggles toggle.
        if (node.role == ATSPI_ROLE_PUSH_BUTTON && node.actions.contains(QStringLiteral("Toggle")))
            toggledButtons += node.name.toStdString() + "; ";
        if (node.role == ATSPI_ROLE_RADIO_BUTTON) {
            ++choices;
            EXPECT_TRUE(node.has(ATSPI_STATE_SELECTABLE)) << node.name.toStdString();
            EXPECT_EQ(node.has(ATSPI_STATE_SELECTED), node.has(ATSPI_STATE_CHECKED)) << node.name.toStdString();
            chosen += node.has(ATSPI_STATE_SELECTED);
        }
    }
    EXPECT_EQ(toggledButtons, "") << "plain buttons that offer to toggle";
    // The rail picks the card's panel as tabs pick a page: the shown panel's button is selected.
    for (LookPanel panel : window->look()->offered()) {
        const QString name = window->look()->button(panel)->accessibleName();
        const AccessibleNode* rail = findNode(nodes, [&](const AccessibleNode& n) { return n.role == ATSPI_ROLE_PUSH_BUTTON && n.name == name; });
        ASSERT_TRUE(rail) << name.toStdString();
        EXPECT_TRUE(rail->has(ATSPI_STATE_SELECTABLE)) << name.toStdString();
        EXPECT_EQ(rail->has(ATSPI_STATE_SELECTED), panel == LookPanel::canvas) << name.toStdString();
        EXPECT_EQ(rail->actions.value(0), QStringLiteral("Press")) << name.toStdString();
    }
    EXPECT_GE(choices, 11 + 8) << "the size, frame rate and background tiles, and the gradient swatches";
    EXPECT_EQ(chosen, 4) << "one chosen tile or swatch in each of the four groups";

    // Clicking another frame rate: the reader hears that it is now the selected one.
    qc::test::EventListener listener;
    ASSERT_TRUE(listener.ready()) << "the listener never came up on the accessibility bus";
    thirty = tileNamed(QStringLiteral("30"));
    ASSERT_TRUE(thirty) << "the 30 fps tile went while the reader looked";
    ASSERT_TRUE(clickByHand(thirty));
    ASSERT_TRUE(spinUntil([&] { thirty = tileNamed(QStringLiteral("30")); return thirty && thirty->isSelected(); }));
    const auto heard = listener.take([](const qc::test::HeardEvent& e) {
        return e.event == QLatin1String("StateChanged") && e.detail == QLatin1String("selected") && e.on && e.name == QLatin1String("30");
    });
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const qc::test::HeardEvent& e) {
        return e.detail == QLatin1String("selected") && e.on && e.name == QLatin1String("30");
    })) << "no selected event for the chosen tile:\n" << qc::test::describe(heard);
}

// The boxes of the characters of an object's text as a screen reader is told them, with the
// offset it is told at each box's middle.
struct CharacterBox {
    int offset;
    QRect box;
    int offsetAtMiddle;
};
std::vector<CharacterBox> characterBoxes(const QString& name, unsigned role)
{
    QProcess reader;
    reader.setProgram(QString::fromStdString(qc::test::builtFile("tests/editorui/window/qc_accessible_tree").string()));
    reader.setArguments({QCoreApplication::applicationName(), QStringLiteral("--text"), name, QString::number(role)});
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start();
    qc::test::waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 90);
    std::vector<CharacterBox> boxes;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        const QList<QByteArray> b = f.value(1).split(',');
        if (f.size() == 3 && b.size() == 4)
            boxes.push_back({f[0].toInt(), QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()), f[2].toInt()});
    }
    return boxes;
}

// Magnifiers and screen readers point at an object where the screen shows it: at scale 2 the
// positions they are given are the screen's pixels, not half of them, for the kit's controls
// and Qt's own widgets alike: a label, a check box, a line edit and each of its characters, and
// an entry of a menu. The windows' places come from the X server itself.
TEST_F(EditorByHand, ScreenReadersFindControlsWhereTheScreenShowsThem)
{
    ASSERT_NO_FATAL_FAILURE(openByHand());
    const auto windowPlace = placeOnScreen(window->winId());
    ASSERT_TRUE(windowPlace);
    const double scale = window->devicePixelRatioF();
    QWidget* audio = nullptr;
    for (auto* box : window->findChildren<QCheckBox*>())
        if (box->text() == QLatin1String("Audio")) audio = box;
    ASSERT_TRUE(audio) << "no Audio check box in the editor";

    const auto nodes = qc::test::readAccessibleTree(QCoreApplication::applicationName(), true);
    struct Case {
        const char* what;
        QWidget* widget;
        std::optional<unsigned> role;
    };
    const Case cases[] = {
        {"the toolbar's Export button", window->toolbar()->exportButton(), std::nullopt},
        {"the timeline", window->timeline(), std::nullopt},
        {"the recording's name, a Qt label", window->toolbar()->title()->label(), std::nullopt},
        {"the Audio check box, a Qt button", audio, ATSPI_ROLE_CHECK_BOX},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* reached = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_TRUE(reached) << c.what;
        const QString name = reached->text(QAccessible::Name);
        const AccessibleNode* node = findNode(nodes, [&](const AccessibleNode& n) {
            return n.name == name && n.extents && n.has(ATSPI_STATE_SHOWING) && (!c.role || n.role == *c.role);
        });
        ASSERT_TRUE(node) << c.what << " (\"" << name.toStdString() << "\") is not on the accessibility bus";
        const QRect screen = onScreen(*windowPlace, c.widget, c.widget->rect());
        // A check box tells the place its clicks take, inside its own.
        const bool told = c.role == ATSPI_ROLE_CHECK_BOX ? screen.adjusted(-1, -1, 1, 1).contains(*node->extents) &&
                                                               (node->extents->topLeft() - screen.topLeft()).manhattanLength() <= 8
                                                         : samePlace(*node->extents, screen);
        EXPECT_TRUE(told)
            << c.what << " at scale " << scale << ": told " << boxText(*node->extents) << ", on screen " << boxText(screen);
    }

    // Renaming: the field's characters, each where the screen shows it.
    ProjectTitle* title = window->toolbar()->title();
    title->startEditing();
    QLineEdit* field = title->field();
    ASSERT_TRUE(field);
    ASSERT_TRUE(spinUntil([&] { return field->isVisible() && field->hasFocus(); })) << "the name's field never came up";
    field->setText(QStringLiteral("Demo"));
    const QRect fieldOnScreen = onScreen(*windowPlace, field, field->rect());
    std::vector<CharacterBox> boxes;
    ASSERT_TRUE(spinUntil([&] { return (boxes = characterBoxes(QStringLiteral("Recording name"), ATSPI_ROLE_TEXT)).size() == 4; }, 60))
        << "the field's text is not on the accessibility bus as 4 characters (" << boxes.size() << ")";
    int right = fieldOnScreen.left() - 1;
    for (const CharacterBox& b : boxes) {
        const int advance = int(std::lround(field->fontMetrics().horizontalAdvance(field->text().at(b.offset)) * scale));
        EXPECT_TRUE(fieldOnScreen.adjusted(-1, -1, 1, 1).contains(b.box))
            << "character " << b.offset << " at scale " << scale << ": told " << boxText(b.box) << ", the field on screen "
            << boxText(fieldOnScreen);
        EXPECT_LE(std::abs(b.box.width() - advance), 2) << "character " << b.offset << ": " << boxText(b.box);
        EXPECT_GT(b.box.left(), right) << "character " << b.offset << " does not follow the one before";
        right = b.box.left();
    }

    // The field's menu, opened by hand: its entries where the screen shows them.
    ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(fieldOnScreen.center().x()) + " " +
                        std::to_string(fieldOnScreen.center().y()) + " click 3") && letTakeIn());
    QMenu* menu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && menu->isVisible(); }))
        << "the field's menu never opened";
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("Select All"))) selectAll = action;
    ASSERT_TRUE(selectAll) << "no Select All in the field's menu";
    std::optional<QPoint> menuPlace;
    ASSERT_TRUE(spinUntil([&] { return (menuPlace = placeOnScreen(menu->winId())).has_value(); }));
    const QRect entryOnScreen = onScreen(*menuPlace, menu, menu->actionGeometry(selectAll));
    // Qt leaves popups out of the application's children on the bus, where a screen reader
    // meets them by their focus events instead: the entry is asked here as the bridge asks it,
    // from the menu's interface.
    QAccessibleInterface* menuAccess = QAccessible::queryAccessibleInterface(menu);
    ASSERT_TRUE(menuAccess);
    QAccessibleInterface* entry = menuAccess->child(int(menu->actions().indexOf(selectAll)));
    ASSERT_TRUE(entry) << "the menu has no entry for Select All";
    EXPECT_EQ(entry->role(), QAccessible::MenuItem);
    EXPECT_TRUE(samePlace(entry->rect(), entryOnScreen))
        << "Select All at scale " << scale << ": told " << boxText(entry->rect()) << ", on screen " << boxText(entryOnScreen);
    EXPECT_EQ(menuAccess->childAt(entryOnScreen.center().x(), entryOnScreen.center().y()), entry)
        << "the entry under its own middle is another";
    // And over the bus, at the path the bridge gives the entry.
    const std::optional<QRect> overTheBus = placeOverTheBus(entry);
    ASSERT_TRUE(overTheBus) << "the bus told no place for the menu's entry";
    EXPECT_TRUE(samePlace(*overTheBus, entryOnScreen))
        << "Select All over the bus at scale " << scale << ": " << boxText(*overTheBus) << ", on screen " << boxText(entryOnScreen);
    menu->close();
    field->setFocus();
    EXPECT_TRUE(typeByHand("Escape"));
    EXPECT_TRUE(spinUntil([&] { return !title->editing(); })) << "Esc did not give the rename up";
}

} // namespace
} // namespace qc::editorui::test
