/*
 * Drives the transcript panel over a seven-word narration: selecting words, fixing and styling
 * them in the box that opens, cuts, the playhead, and what screen readers are told.
 * ShownTranscript builds the editor, panel and word view afresh for each use, and its gestures
 * address words by index. Gestures reach the model through the word view and its fix box, and the
 * tests then read the model, the widgets or the painted pixels. Fixes finish asynchronously, so a
 * test must wait for isFixingWords() to turn false before it reads the corrected words.
 */
#include "PanelFixture.h"

#include "editorui/panels/TranscriptFixBox.h"
#include "editorui/panels/TranscriptPanel.h"
#include "editorui/panels/TranscriptWords.h"
#include "speech/models/SpeechModels.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <fstream>
#include <map>

namespace qc::editorui {
namespace {

using namespace std::chrono_literals;

using test::control;
using test::hasVisible;
using test::showsText;
using Word = speech::RecordingTranscript::Word;
using Range = editor::EditorModel::WordRange;

// Two sentences: "we went to newark today." and "it rained."
speech::RecordingTranscript narration()
{
    speech::RecordingTranscript t;
    t.language = "en";
    // The panel words this engine and language as "English, heard by pocketsphinx."
    t.engine = "system";
    const std::vector<Word> first{{"we", 0.2, 0.4}, {"went", 0.5, 0.8}, {"to", 0.9, 1.0}, {"newark", 1.1, 1.4},
                                  {"today.", 1.45, 1.6}};
    const std::vector<Word> second{{"it", 1.65, 1.75}, {"rained.", 1.8, 1.95}};
    t.segments = {{0.2, 1.6, "we went to newark today.", first}, {1.65, 1.95, "it rained.", second}};
    return t;
}

// The words after fixes, in order; empty if there is no corrected transcript. A fix can change the
// number of words, so indexes after it may shift.
std::vector<std::string> texts(const editor::EditorModel& m)
{
    std::vector<std::string> out;
    if (auto t = m.correctedTranscript())
        for (const auto& w : t->words()) out.push_back(w.text);
    return out;
}

// The panel uses the editor's model and the speech models, so it is declared after both and
// destroyed before them. The word view is a plain pointer to a child of the panel and must not
// outlive it.
struct ShownTranscript {
    test::PanelEditor editor{test::PanelEditor::small(), false};
    speech::SpeechModels models;
    std::unique_ptr<QWidget> panel;
    TranscriptWords* words = nullptr;

    explicit ShownTranscript(bool withTranscript = true)
    {
        // Without a model the panel and the word view stay null, which is why tests assert on one
        // of these before using the rest.
        if (!editor.model) return;
        if (withTranscript) editor.model->setTranscript(narration());
        panel.reset(makeTranscriptPanel(editor.model, nullptr, &models));
        panel->resize(300, 900);
        panel->show();
        panel->activateWindow();
        // Focus is checked and keys are sent later, and a widget has keyboard focus only while its
        // window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TranscriptWords*>(w)) words = found;
    }

    // Asked of the layout each time, so a click still hits its word after the fix box has opened
    // and moved things.
    QPoint at(std::size_t index) const { return words->wordFrame(index).center().toPoint(); }
    void click(std::size_t index, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(words, Qt::LeftButton, modifiers, at(index));
    }
    // Presses on one word, makes a short 6-pixel move and then one to the target, and releases
    // there. The moves are built by hand so that they report the left button as held, as a real
    // drag does.
    void drag(std::size_t from, std::size_t to)
    {
        QTest::mousePress(words, Qt::LeftButton, {}, at(from));
        for (QPoint p : {at(from) + QPoint(6, 0), at(to)}) {
            QMouseEvent move(QEvent::MouseMove, p, words->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(words, &move);
        }
        QTest::mouseRelease(words, Qt::LeftButton, {}, at(to));
    }
    // Both ends are inclusive: {1, 3} is three words. Turning the range into a pair lets it be
    // compared with the expected value directly.
    std::optional<std::pair<std::size_t, std::size_t>> selected() const
    {
        if (!words->selection()) return std::nullopt;
        return std::pair{words->selection()->lower, words->selection()->upper};
    }
};

TEST(TranscriptPanelTest, ClicksShiftClicksAndDragsSelectWordsAndOpenTheBox)
{
    using Pair = std::pair<std::size_t, std::size_t>;
    enum class G { click, shiftClick, drag };
    struct Step {
        G gesture;
        std::size_t a;
        std::size_t b = 0;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<Pair> selection;
        // The word the gesture began on. It stays put while the selection grows, so it can be
        // either end: dragging from 3 to 1 selects {1, 3} with anchor 3.
        std::optional<std::size_t> anchor;
        bool box;
        const char* field; // the fix field's text while the box is open
        double playhead;   // recording time the playhead went to
    };
    // The playhead goes to the start of the word a gesture begins on, and a shift-click that
    // extends leaves it there. Click 1 then shift-click 3 stays at 0.5, the start of "went"; a
    // drag from 3 to 1 goes to 1.1, the start of "newark".
    const std::vector<Case> cases{
        {"a click moves the playhead only", {{G::click, 1}}, Pair{1, 1}, 1, false, "", 0.5},
        {"a second click opens the box", {{G::click, 1}, {G::click, 1}}, Pair{1, 1}, 1, true, "went", 0.5},
        {"shift-click without an anchor is a click", {{G::shiftClick, 3}}, Pair{3, 3}, 3, false, "", 1.1},
        {"shift-click extends from the anchor", {{G::click, 1}, {G::shiftClick, 3}}, Pair{1, 3}, 1, true,
         "went to newark", 0.5},
        {"a click inside a run selects that word alone", {{G::click, 1}, {G::shiftClick, 3}, {G::click, 2}}, Pair{2, 2},
         2, false, "", 0.9},
        {"dragging right to left", {{G::drag, 3, 1}}, Pair{1, 3}, 3, true, "went to newark", 1.1},
        {"dragging left to right", {{G::drag, 1, 3}}, Pair{1, 3}, 1, true, "went to newark", 0.5},
        {"a drag across sentences", {{G::drag, 4, 6}}, Pair{4, 6}, 4, true, "today. it rained.", 1.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case, so no selection, anchor or playhead carries over from the
        // previous one.
        ShownTranscript shown;
        ASSERT_TRUE(shown.words);
        for (const Step& s : c.steps) {
            if (s.gesture == G::drag) shown.drag(s.a, s.b);
            else shown.click(s.a, s.gesture == G::shiftClick ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_EQ(shown.selected(), c.selection);
        EXPECT_EQ(shown.words->anchor(), c.anchor);
        EXPECT_EQ(shown.words->fixBox()->isVisible(), c.box);
        if (c.box) {
            EXPECT_EQ(shown.words->fixBox()->field()->text(), QString::fromUtf8(c.field));
            EXPECT_TRUE(shown.words->fixBox()->field()->hasFocus());
            // The box sits under the sentence that ends the selection.
            EXPECT_GT(shown.words->fixBox()->geometry().top(), shown.words->wordFrame(c.selection->second).bottom());
        }
        EXPECT_NEAR(shown.editor.model->currentTime(), c.playhead, 1e-6);
    }
}

TEST(TranscriptPanelTest, ATypedFixIsOneUndoStepKeptInTheEditsFileAndRestoreTakesItBack)
{
    ShownTranscript shown;
    ASSERT_TRUE(shown.words);
    auto& m = *shown.editor.model;
    auto* box = shown.words->fixBox();

    // The first click selects the word and the second opens the box on it.
    shown.click(3);
    shown.click(3);
    ASSERT_TRUE(box->isVisible());
    // The field as it opened, or with blanks at its ends, makes no fix with the button.
    EXPECT_FALSE(box->fixButton()->isEnabled());
    box->field()->setText(QStringLiteral("  newark "));
    EXPECT_FALSE(box->fixButton()->isEnabled());
    EXPECT_FALSE(box->restoreButton()->isVisible()) << "nothing to restore yet";
    // A third click leaves what is typed.
    box->field()->setText(QStringLiteral("New York"));
    shown.click(3);
    EXPECT_EQ(box->field()->text(), QStringLiteral("New York"));
    EXPECT_TRUE(box->fixButton()->isEnabled());
    QTest::keyClick(box->field(), Qt::Key_Return);
    // The selection goes as soon as Return is pressed, before the fix itself has finished.
    EXPECT_FALSE(shown.words->selection());
    ASSERT_TRUE(qc::test::waitUntil([&] { return !m.isFixingWords(); }));
    // One heard word became two, so "today." moves from index 4 to 5, and both new words count as
    // fixed.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"we", "went", "to", "New", "York", "today.", "it", "rained."}));
    EXPECT_TRUE(shown.words->isFixedWord(3));
    EXPECT_TRUE(shown.words->isFixedWord(4));
    EXPECT_TRUE(showsText(*shown.panel, QStringLiteral("English, heard by pocketsphinx. 1 fix applied.")));

    // Kept in "edits.cast".
    shown.editor.clock->advance(1s);
    const auto stored = nlohmann::json::parse(std::ifstream(EditStore::location(m.project())));
    // One fix is stored for the pair "New York", not one for each word.
    ASSERT_EQ(stored["captions"]["fixes"].size(), 1u);
    EXPECT_EQ(stored["captions"]["fixes"][0]["text"], "New York");

    // One undo step takes the fix back, and redo brings it again.
    m.undo();
    EXPECT_EQ(texts(m)[3], "newark");
    m.redo();
    EXPECT_EQ(texts(m)[3], "New");

    // Restore shows for fixed words and brings the heard ones back.
    shown.click(4);
    shown.click(4);
    ASSERT_TRUE(box->restoreButton()->isVisible());
    QTest::mouseClick(box->restoreButton(), Qt::LeftButton);
    EXPECT_FALSE(shown.words->selection());
    EXPECT_EQ(texts(m)[3], "newark");
    EXPECT_TRUE(m.captions().fixes.empty());

    // An emptied field takes the words out.
    shown.click(0);
    shown.click(0);
    box->field()->clear();
    QTest::keyClick(box->field(), Qt::Key_Return);
    ASSERT_TRUE(qc::test::waitUntil([&] { return !m.isFixingWords(); }));
    EXPECT_EQ(texts(m).front(), "went");
}

TEST(TranscriptPanelTest, StyleTogglesEscapeAndTheKeyboard)
{
    ShownTranscript shown;
    ASSERT_TRUE(shown.words);
    auto& m = *shown.editor.model;
    auto* box = shown.words->fixBox();
    using F = editor::EditorModel::StyleFlag;

    // One of two words bold: the toggle is off and makes both bold; then clears both.
    m.toggleStyle(Range{1, 1}, F::bold);
    shown.click(1);
    shown.click(2, Qt::ShiftModifier);
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(box->toggle(F::bold)->isOn());
    QTest::mouseClick(box->toggle(F::bold), Qt::LeftButton);
    EXPECT_TRUE(m.hasStyle(Range{1, 2}, F::bold));
    EXPECT_TRUE(box->toggle(F::bold)->isOn());
    EXPECT_TRUE(box->isVisible()) << "the box stays for more styles";
    QTest::mouseClick(box->toggle(F::bold), Qt::LeftButton);
    // Checked word by word: hasStyle over {1, 2} would also be false if just one of them had lost
    // its bold.
    EXPECT_FALSE(m.hasStyle(Range{1, 1}, F::bold));
    EXPECT_FALSE(m.hasStyle(Range{2, 2}, F::bold));

    // Escape closes the box, then the selection.
    QTest::keyClick(box->field(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(shown.words->selection());
    QTest::keyClick(shown.words, Qt::Key_Escape);
    EXPECT_FALSE(shown.words->selection());

    // The keyboard: → starts at the word being said, Shift+→ extends, Return opens the box.
    shown.words->setFocus();
    // The click on word 1 left the playhead at 0.5, the start of "went", and the shift-click did
    // not move it, so the keys begin at word 1.
    QTest::keyClick(shown.words, Qt::Key_Right);
    QTest::keyClick(shown.words, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(shown.selected());
    EXPECT_EQ(*shown.selected(), (std::pair<std::size_t, std::size_t>{1, 2}));
    QTest::keyClick(shown.words, Qt::Key_Return);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->field()->text(), QStringLiteral("went to"));
}

TEST(TranscriptPanelTest, WordsShowCutsThePlayheadAndTheSectionsFollowTheTranscript)
{
    ShownTranscript bare(false);
    ASSERT_TRUE(bare.editor.model);
    EXPECT_TRUE(hasVisible(*bare.panel, "Transcribe"));
    EXPECT_FALSE(hasVisible(*bare.panel, "Transcribe Again"));
    EXPECT_FALSE(hasVisible(*bare.panel, "Language spoken"));
    EXPECT_TRUE(showsText(*bare.panel, "What you said on the microphone, as text, made on this computer."));

    ShownTranscript shown;
    ASSERT_TRUE(shown.words);
    auto& m = *shown.editor.model;
    EXPECT_FALSE(hasVisible(*shown.panel, "Transcribe"));
    EXPECT_TRUE(hasVisible(*shown.panel, "Language spoken"));
    // Counted by hand because hasVisible tells that there is a button, not how many.
    int again = 0;
    for (QWidget* w : shown.panel->findChildren<QWidget*>())
        if (w->accessibleName() == "Transcribe Again" && w->isVisibleTo(shown.panel.get())) ++again;
    EXPECT_EQ(again, 2) << "under the recognition line and under the words";
    EXPECT_TRUE(showsText(*shown.panel, "English, heard by pocketsphinx."));

    // A cut over "to" and "newark" (ending 0.01 s after the word) strikes them; "went" starts
    // before it and stays.
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 0.9;
    // "newark" runs from 1.1 to 1.4, so 0.01 s of it lies past the cut; a word counts as cut
    // despite such a sliver.
    cut.end = 1.39;
    m.setCuts({cut});
    EXPECT_FALSE(shown.words->isCutWord(1));
    EXPECT_TRUE(shown.words->isCutWord(2));
    EXPECT_TRUE(shown.words->isCutWord(3));

    // The playhead 0.005 s before "went" already makes it the word being said.
    m.seekToSource(0.495);
    EXPECT_EQ(shown.words->current(), 1u);
    // The first word starts at 0.2, so at 0.1 none is being said.
    m.seekToSource(0.1);
    EXPECT_EQ(shown.words->current(), std::nullopt);
    // Back inside "went" (0.5 to 0.8), so that the picture below has a current word to paint.
    m.seekToSource(0.6);

    // The picture: the word being said on red, the cut words struck in the faint text colour.
    test::keepScreenshot(*shown.panel, "transcript");
    const QImage picture = shown.words->grab().toImage();
    const QRectF current = shown.words->wordFrame(1);
    // One pixel in from the left edge at mid-height, to sample the fill behind the word and not
    // its letters.
    const QColor behind = picture.pixelColor(current.toRect().topLeft() + QPoint(1, int(current.height() / 2)));
    EXPECT_GT(behind.red(), 180);
    EXPECT_LT(behind.green(), 90);
    // A struck word has a row inked from end to end (the line); the same word uncut has gaps
    // between its letters on every row.
    const QRect struck = shown.words->wordFrame(3).toRect();
    // Counts the rows of the word's frame where no pixel has the background colour, which is taken
    // from the frame's top-left corner. Three pixels are left out at each side, and a row is given
    // up at its first background pixel.
    auto inkedRows = [&](const QImage& image) {
        const QRgb background = image.pixel(struck.left(), struck.top());
        int rows = 0;
        for (int y = struck.top(); y <= struck.bottom(); ++y) {
            bool inked = true;
            for (int x = struck.left() + 3; inked && x <= struck.right() - 3; ++x) inked = image.pixel(x, y) != background;
            if (inked) ++rows;
        }
        return rows;
    };
    EXPECT_GE(inkedRows(picture), 1) << "a line runs through the word";
    m.setCuts({});
    // Measured in the same frame as before, which relies on a cut changing how a word is painted
    // and not where it sits.
    EXPECT_EQ(inkedRows(shown.words->grab().toImage()), 0);
}

// Screen readers find the words as a list, an item a word in reading order, named by its text
// and described by how it is drawn; the item focused is the end of the selection the keys move,
// the selected words' items are selected, and the items follow a fix.
TEST(TranscriptPanelTest, ScreenReadersFindTheWordsAsAListOnTheWordTheKeysAreOn)
{
    ShownTranscript shown;
    ASSERT_TRUE(shown.words);
    auto& m = *shown.editor.model;
    using F = editor::EditorModel::StyleFlag;
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 0.9;
    cut.end = 1.0;
    m.setCuts({cut});
    m.toggleStyle(Range{0, 0}, F::bold);
    m.toggleStyle(Range{0, 0}, F::underline);
    m.fixWords(Range{3, 3}, "Newark");
    // Waits for the view as well as the model, since the accessible items are read from the view.
    // One word replaces one word, so there are still seven.
    ASSERT_TRUE(qc::test::waitUntil([&] { return !m.isFixingWords() && shown.words->isFixedWord(3); }));

    // Qt owns and caches this interface; it must not be deleted here.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shown.words);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_TRUE(list->state().multiSelectable);
    ASSERT_EQ(list->childCount(), 7);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        ASSERT_TRUE(list->child(i));
        EXPECT_EQ(list->child(i)->role(), QAccessible::ListItem);
        EXPECT_EQ(list->indexOfChild(list->child(i)), i);
        names << list->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(names.join(' ').toStdString(), "we went to Newark today. it rained.");
    const std::pair<int, const char*> described[] = {
        {0, "bold and underlined in the subtitles"}, {1, ""}, {2, "cut out"}, {3, "corrected"}};
    for (const auto& [index, description] : described)
        EXPECT_EQ(list->child(index)->text(QAccessible::Description).toStdString(), description) << index;
    // Where a word is drawn is where a reader finds it.
    const QRect drawn = list->child(4)->rect();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_EQ(list->childAt(drawn.center().x(), drawn.center().y()), list->child(4));

    const auto focusedItems = [&] {
        std::vector<int> out;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->state().focused) out.push_back(i);
        return out;
    };
    const auto selectedItems = [&] {
        std::vector<int> out;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->state().selected) out.push_back(i);
        return out;
    };
    // Puts the playhead before the first word; the first → then lands on word 0.
    m.seekToSource(0);
    shown.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.panel.get(), 60000));
    shown.words->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.words->hasFocus(); }, 60000)) << QApplication::focusWidget();
    EXPECT_EQ(list->focusChild(), nullptr) << "nothing selected: the reader is on the list";
    // Each key, the item focused and the items selected after it.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int focused;
        std::vector<int> selected;
    } steps[] = {
        {Qt::Key_Right, {}, 0, {0}},
        {Qt::Key_Right, {}, 1, {1}},
        {Qt::Key_Right, Qt::ShiftModifier, 2, {1, 2}},
        {Qt::Key_Right, Qt::ShiftModifier, 3, {1, 2, 3}},
        {Qt::Key_Left, Qt::ShiftModifier, 2, {1, 2}},
        {Qt::Key_Left, Qt::ShiftModifier, 1, {1}},
        {Qt::Key_Left, Qt::ShiftModifier, 0, {0, 1}},
        {Qt::Key_Left, {}, 0, {0}},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(k);
        QTest::keyClick(shown.words, steps[k].key, steps[k].modifiers);
        // Comparing whole lists also proves that no second item claims the focus.
        EXPECT_EQ(focusedItems(), std::vector<int>{steps[k].focused});
        EXPECT_EQ(list->focusChild(), list->child(steps[k].focused));
        EXPECT_EQ(selectedItems(), steps[k].selected);
    }
    QTest::keyClick(shown.words, Qt::Key_Escape);
    EXPECT_TRUE(focusedItems().empty());
    EXPECT_TRUE(selectedItems().empty());
}

// Every control that takes the keyboard focus has a name screen readers read.
TEST(TranscriptPanelTest, FocusableControlsAreNamed)
{
    ShownTranscript shown;
    ASSERT_TRUE(shown.words);
    // Two clicks open the fix box, so that its field and buttons are among the controls checked.
    shown.click(1);
    shown.click(1);
    // Tests the Tab bit of the focus policy, so widgets that take focus by click alone are passed
    // over. A failure prints the class of the unnamed widget.
    for (QWidget* w : shown.panel->findChildren<QWidget*>())
        if (w->isVisibleTo(shown.panel.get()) && (w->focusPolicy() & Qt::TabFocus))
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}

} // namespace
} // namespace qc::editorui
