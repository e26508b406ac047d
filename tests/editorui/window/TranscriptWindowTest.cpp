// The transcript panel in the real editor window: a recording with a stored transcript, a word
// corrected in the panel, and the fix found in "edits.cast" once the window has closed.
#include "WindowFixture.h"

#include "editorui/panels/TranscriptFixBox.h"
#include "editorui/panels/TranscriptWords.h"
#include "editorui/window/LookColumn.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "support/PrivateHome.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/MenuRow.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <QLineEdit>
#include <QTest>

#include <fstream>

#include <nlohmann/json.hpp>

namespace qc::editorui::test {
namespace {

using Word = speech::RecordingTranscript::Word;

// Matches by dynamic_cast, so T needs no meta-object of its own, and skips hidden widgets. With an
// empty name the first visible T is returned, whatever it is called.
template <class T>
T* findWidget(QWidget& root, const QString& name = {})
{
    for (QWidget* w : root.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w); t && w->isVisible() && (name.isEmpty() || w->accessibleName() == name))
            return t;
    return nullptr;
}

// This test opens the window itself instead of through the fixture's open(), and waits for the
// model to load rather than for a first frame.
TEST_F(EditorWindowTest, AWordFixedInTheTranscriptPanelIsKeptInTheEditsFile)
{
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    spec.duration = 2;
    auto made = fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(made) << made.error();
    project = *made;
    speech::RecordingTranscript stored;
    stored.language = "en";
    stored.engine = speech::bestEngine("en");
    // The words' times lie inside the segment's 0.2 to 1.4, and its text is the words joined by
    // spaces. "wild" has index 1 and starts at 0.6; the clicks and checks below rely on both.
    stored.segments = {{0.2, 1.4, "hello wild world", {Word{"hello", 0.2, 0.5}, Word{"wild", 0.6, 0.9}, Word{"world", 1.0, 1.4}}}};
    std::ofstream(project.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();
    // The transcript is already on disk here: the temporary stream closed the file at the end of
    // its statement.
    auto opened = EditorWindow::open(project, host);
    ASSERT_TRUE(opened) << opened.error();
    window.reset(opened.value());
    window->resize(1280, 860);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return editor().isLoaded(); }));

    QTest::mouseClick(window->look()->button(LookPanel::transcript), Qt::LeftButton);
    ASSERT_TRUE(window->look()->cardOpen());
    auto* transcribe = findWidget<QAbstractButton>(*window, "Transcribe");
    ASSERT_TRUE(transcribe);
    QTest::mouseClick(transcribe, Qt::LeftButton);
    TranscriptWords* words = nullptr;
    // The check also stores what it finds, so words is set as soon as the wait succeeds.
    ASSERT_TRUE(spinUntil([&] { return (words = findWidget<TranscriptWords>(*window)) != nullptr; }));
    // The widget can be visible before its words have been laid out. An empty frame would give the
    // clicks below a point that is not on the word.
    ASSERT_TRUE(spinUntil([&] { return !words->wordFrame(1).isEmpty(); }));
    keepScreenshot(window->grab().toImage(), "transcript-panel");

    const QPoint wild = words->wordFrame(1).center().toPoint();
    // The first click on a word moves the playhead to its start, 0.6 for "wild". The second click,
    // at the same point, opens the fix box on it.
    QTest::mouseClick(words, Qt::LeftButton, {}, wild);
    EXPECT_NEAR(editor().currentTime(), 0.6, 1e-6);
    QTest::mouseClick(words, Qt::LeftButton, {}, wild);
    QLineEdit* field = words->fixBox()->field();
    ASSERT_TRUE(field->isVisible());
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    // With everything selected, the typing replaces what the field holds; otherwise "big" would be
    // added to it.
    field->selectAll();
    QTest::keyClicks(field, "big");
    QTest::keyClick(field, Qt::Key_Return);
    // Return has done its work when the box has ended its fixing and the fix is among the
    // captions. Waiting for both keeps the text check below from reading too early.
    ASSERT_TRUE(spinUntil([&] { return !editor().isFixingWords() && !editor().captions().fixes.empty(); }));
    EXPECT_EQ(editor().correctedTranscript()->segments[0].text, "hello big world");

    // Closing the window saves: the model lives until its last save is written.
    const std::weak_ptr<editor::EditorModel> model = window->editor();
    // Only a weak pointer is held across this: a shared one would keep the model alive and the
    // wait below would run out. editor() goes through the window, so it can't be called from here
    // on.
    window.reset();
    ASSERT_TRUE(spinUntil([&] { return model.expired(); }));
    const auto edits = nlohmann::json::parse(std::ifstream(project.folder / "edits.cast"));
    ASSERT_EQ(edits["captions"]["fixes"].size(), 1u);
    EXPECT_EQ(edits["captions"]["fixes"][0]["text"], "big");
    // The file keeps the word it replaced next to the new text, so "wild" is still known after the
    // fix.
    EXPECT_EQ(edits["captions"]["fixes"][0]["heard"], "wild");
}

// The visible label whose text holds `part`, in the window.
QLabel* labelWith(QWidget& root, const QString& part)
{
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(part))
            return label;
    return nullptr;
}

MenuRow* languageRow(QWidget& root)
{
    // The name is looked for on the row's button, not on the row itself.
    for (QWidget* w : root.findChildren<QWidget*>())
        if (auto* row = dynamic_cast<MenuRow*>(w);
            row && row->isVisible() && row->button()->accessibleName() == QStringLiteral("Language spoken"))
            return row;
    return nullptr;
}

// French chosen in the Transcript panel where no model hears French: one sentence in the panel
// names the Speech page, the English words and their fix stay. Reopened with its language set
// to French, the recording shows its language row and the same sentence instead of words.
TEST_F(EditorWindowTest, FrenchWithoutItsModelSaysWhereToGetItAndKeepsTheFixes)
{
    qc::test::PrivateHome home;
    // The rest means something only where French can't be transcribed, so the test stops here if
    // it can.
    ASSERT_FALSE(speech::canTranscribe("fr"));
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    spec.duration = 2;
    // This runs after the package is made and before the window opens, so the editor loads the
    // transcript and the edits together. The fix spans 0.6 to 0.9, exactly the time of "wild".
    open(spec, [](const RecordingProject& p) {
        speech::RecordingTranscript stored;
        stored.language = "en";
        stored.engine = speech::bestEngine("en");
        stored.segments = {{0.2, 1.4, "hello wild world",
                            {Word{"hello", 0.2, 0.5}, Word{"wild", 0.6, 0.9}, Word{"world", 1.0, 1.4}}}};
        std::ofstream(p.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();
        std::ofstream(p.folder / "edits.cast")
            << R"({"captions": {"enabled": true, "fixes": [{"start": 0.6, "end": 0.9, "text": "big"}]}})";
    });
    QTest::mouseClick(window->look()->button(LookPanel::transcript), Qt::LeftButton);
    // The words are awaited without pressing Transcribe; the stored edits already have captions
    // enabled.
    ASSERT_TRUE(spinUntil([&] { return findWidget<TranscriptWords>(*window) != nullptr; }));
    MenuRow* row = languageRow(*window);
    ASSERT_TRUE(row);
    // The row's own menu, which the panel deletes with the row when its section is made again.
    QPointer<QMenu> menu = row->buildMenu();
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8("Fran\u00e7ais")) {
            // Triggering may delete the menu along with its actions, so the loop ends at once and
            // touches none of them again.
            action->trigger();
            break;
        }
    // If the panel has already deleted the menu, the QPointer is null and this does nothing;
    // otherwise the menu is freed here.
    delete menu.data();
    QLabel* sentence = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sentence = labelWith(*window->look(), "Speech page")) != nullptr; }));
    EXPECT_EQ(sentence->accessibleName(), sentence->text());
    // The fix read from the file is still there and still applied: "hello wild world" reads "hello
    // big world".
    EXPECT_EQ(editor().captions().fixes.size(), 1u);
    EXPECT_EQ(editor().correctedTranscript()->segments[0].text, "hello big world");
    EXPECT_EQ(row->button()->labelText(), QStringLiteral("English"));
    spinFor(0.3);
    keepScreenshot(window->grab().toImage(), "transcript-french-no-model");

    // Reopened with French stored as the language.
    const std::weak_ptr<editor::EditorModel> model = window->editor();
    window.reset();
    ASSERT_TRUE(spinUntil([&] { return model.expired(); }));
    // Written only once the model is gone, since a save still pending could overwrite it. The file
    // is replaced whole, and the fix is repeated in it beside the language.
    std::ofstream(project.folder / "edits.cast")
        << R"({"captions": {"enabled": true, "language": "fr", "fixes": [{"start": 0.6, "end": 0.9, "text": "big"}]}})";
    auto opened = EditorWindow::open(project, host);
    ASSERT_TRUE(opened) << opened.error();
    window.reset(opened.value());
    window->resize(1280, 860);
    window->show();
    ASSERT_TRUE(spinUntil([&] { return editor().isLoaded(); }));
    QTest::mouseClick(window->look()->button(LookPanel::transcript), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return labelWith(*window->look(), "Speech page") != nullptr; }));
    // The earlier row went with the first window, so it is looked up again in the new one.
    row = languageRow(*window);
    ASSERT_TRUE(row);
    // A stored language is shown as it stands, even with no model for it, whereas choosing French
    // in the menu left the row on English.
    EXPECT_EQ(row->button()->labelText(), QString::fromUtf8("Fran\u00e7ais"));
    spinFor(0.3);
    keepScreenshot(window->grab().toImage(), "transcript-reopened-french");
}

} // namespace
} // namespace qc::editorui::test
