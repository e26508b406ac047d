// The editor window as an Orca user hears it: Orca itself runs beside the window on the test
// desktop and what it speaks is read back. The playhead's time after an arrow step and on
// pausing, the status sentence after an export, the narration read word by word, and where the
// keyboard lands after Edit Cursor Path.
#include "RealInput.h"

#include "editor/export/ExportChoices.h"
#include "editor/export/ExportJob.h"
#include "editorui/drawer/SelectionDrawer.h"
#include "editorui/export/ExportSheet.h"
#include "editorui/panels/TranscriptFixBox.h"
#include "editorui/panels/TranscriptWords.h"
#include "editorui/model/LookRail.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/LaneHeaders.h"
#include "editorui/timeline/TransportBar.h"
#include "editorui/timeline/TransportParts.h"
#include "editorui/window/EditorMenus.h"
#include "editorui/window/EditorToolbar.h"
#include "editorui/window/LookColumn.h"
#include "editorui/window/PreviewArea.h"
#include "editorui/window/ProjectTitle.h"
#include "media/export/ExportFormat.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "support/OrcaSpeech.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/panels/ChoiceTiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>

#include <fstream>

namespace qc::editorui::test {
namespace {

namespace fs = std::filesystem;

class EditorHeardByOrca : public EditorWindowTest {
protected:
    void SetUp() override
    {
        if (const auto why = qc::test::OrcaSpeech::unavailable())
            GTEST_SKIP() << *why;
    }

    // Opens the window with Orca listening, and waits until Orca is ready and has caught up.
    void openHeard(fixtures::FixtureSpec spec = {}, const std::function<void(const RecordingProject&)>& prepare = {})
    {
        installKitAccessibility();
        orca = std::make_unique<qc::test::OrcaSpeech>();
        ASSERT_NO_FATAL_FAILURE(open(spec, prepare));
        ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); })) << "the editor never became active";
        ASSERT_TRUE(orca->ready(180)) << orca->since();
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    }

    // The playhead's time as a reader hears it now: the transport readout's words without its title.
    QString shownPlayhead()
    {
        const QString spoken = window->timeline()->transport()->playheadReadout()->spoken();
        return spoken.mid(spoken.indexOf(QLatin1Char(' ')) + 1);
    }

    // Gives the control the focus as a Tab walk to it would, once Orca has heard the walk's
    // last key (a Shift press, which the editor leaves alone). The key reaches the window only
    // after Orca has answered for it; a focus moved before that was, on a busy machine, never
    // spoken.
    bool focusHeard(QWidget* control)
    {
        orca->clear();
        if (!typeByHand("shift", 0) ||
            !orca->waitFor([](const QString& line) { return line.contains(QLatin1String("shift")); }, 120))
            return false;
        control->setFocus(Qt::TabFocusReason);
        return spinUntil([&] { return control->hasFocus(); }, 120);
    }

    // Reaches a control with a real Tab from the stop before it. With a screen reader on, keys
    // reach the window only after the reader has seen them, so a key sent ahead of a focus set
    // by the program may arrive after it: Tab itself is what the window must see.
    bool tabTo(QWidget* control)
    {
        QWidget* before = control->previousInFocusChain();
        while (before && before != control && (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible()))
            before = before->previousInFocusChain();
        if (!before || before == control)
            return false;
        before->setFocus(Qt::TabFocusReason);
        return typeByHand("Tab") && spinUntil([&] { return control->hasFocus(); }, 120);
    }

    // Exports to `target` as a keyboard user does: the toolbar's Export… opens the sheet, whose
    // own loop runs until it closes, and Return in it exports in the remembered format. With
    // `heldBack`, Orca is stopped from the press of Export… until the export has ended, as a
    // machine too busy to run it leaves it; else Return waits until Orca has caught up with the
    // sheet. Gives the status sentence the export ended with.
    std::optional<QString> exportFromTheKeyboard(const fs::path& target, bool heldBack)
    {
        editor::rememberExportFormat(media::ExportFormat::h264);
        editor::setCopiesExportToClipboard(false);
        window->setAskDestination([target](const std::string&, media::ExportFormat) -> std::optional<fs::path> { return target; });
        bool returned = false;
        std::function<void()> pressReturn = [&] {
            auto* sheet = qobject_cast<ExportSheet*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isActiveWindow() || (!heldBack && !orca->caughtUp(0))) {
                QTimer::singleShot(50, pressReturn);
                return;
            }
            returned = true;
            typeByHand("Return");
        };
        EXPECT_TRUE(focusHeard(window->toolbar()->exportButton())) << orca->since();
        EXPECT_TRUE(orca->waitForStart(QStringLiteral("Export"), 120)) << orca->since();
        EXPECT_TRUE(orca->caughtUp(180)) << orca->since();
        orca->clear();
        if (heldBack)
            orca->holdBack();
        QTimer::singleShot(50, pressReturn);
        const bool clicked = clickByHand(window->toolbar()->exportButton());
        const bool opened = clicked && spinUntil([&] { return returned; }, 180);
        const bool finished =
            opened && spinUntil([&] { return !window->exports().isExporting() && editor().status().has_value(); }, 180);
        if (heldBack)
            orca->letGo();
        EXPECT_TRUE(opened) << "Export… opened no sheet; Orca said:\n" << orca->since();
        EXPECT_TRUE(finished) << "the export did not finish";
        if (!finished)
            return std::nullopt;
        return QString::fromStdString(*editor().status());
    }

    // How many lines Orca spoke since the last clear hold this sentence.
    long timesHeard(const QString& sentence)
    {
        const QStringList heard = orca->heardSince();
        return std::count_if(heard.begin(), heard.end(), [&](const QString& line) { return line.contains(sentence); });
    }

    std::unique_ptr<qc::test::OrcaSpeech> orca;
};

TEST_F(EditorHeardByOrca, ThePlayheadsTimeIsSpokenAfterAnArrowStepAndOnPausing)
{
    fixtures::FixtureSpec spec;
    spec.duration = 12;
    ASSERT_NO_FATAL_FAILURE(openHeard(spec));
    EditorTimeline* timeline = window->timeline();
    ASSERT_TRUE(focusHeard(timeline)) << orca->since();
    ASSERT_TRUE(orca->waitForLine(QStringLiteral("Timeline ") + shownPlayhead() + QStringLiteral(" spin button."), 120))
        << orca->since();
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();

    // Each arrow step is heard with the time it reached, once. With a screen reader on, a key
    // reaches the window only once the reader has seen it: the step is waited for.
    const double rate = editor().canvas().frameRate;
    const auto frame = [&] { return int(std::lround(editor().currentOutputTime() * rate)); };
    const std::pair<const char*, int> steps[] = {{"Right", 1}, {"Right", 1}, {"shift+Right", 10}, {"Left", -1}};
    for (const auto& [key, frames] : steps) {
        SCOPED_TRACE(key);
        orca->clear();
        const int expected = frame() + frames;
        ASSERT_TRUE(typeByHand(key));
        ASSERT_TRUE(spinUntil([&] { return frame() == expected; }, 120)) << "the playhead is on frame " << frame();
        const QString time = shownPlayhead();
        EXPECT_TRUE(orca->waitForLine(time, 120)) << "after " << key << " at " << time.toStdString() << " Orca said:\n"
                                                  << orca->since();
        ASSERT_TRUE(orca->caughtUp(180));
        EXPECT_EQ(orca->heardSince().count(time), 1) << orca->since();
    }

    // Playing says nothing of the time; pausing says it once, the time it stopped at.
    orca->clear();
    ASSERT_TRUE(typeByHand("space"));
    ASSERT_TRUE(spinUntil([&] { return editor().isPlaying(); })) << "Space did not play";
    ASSERT_TRUE(spinUntil([&] { return editor().currentOutputTime() > 1.5 || !editor().isPlaying(); }));
    ASSERT_TRUE(typeByHand("space"));
    ASSERT_TRUE(spinUntil([&] { return !editor().isPlaying(); })) << "Space did not pause";
    const QString paused = shownPlayhead();
    EXPECT_TRUE(orca->waitForLine(paused, 120)) << "on pausing at " << paused.toStdString() << " Orca said:\n"
                                                << orca->since();
    ASSERT_TRUE(orca->caughtUp(180));
    const QStringList heard = orca->heardSince();
    static const QRegularExpression timecode(QStringLiteral("^(\\d+ minutes? )?\\d+ seconds?, frame \\d+$"));
    const auto times = std::count_if(heard.begin(), heard.end(), [](const QString& line) { return timecode.match(line).hasMatch(); });
    EXPECT_EQ(times, 1) << "the time was spoken while playing:\n" << orca->since();
}


// An export started and finished from the keyboard: Orca speaks the status sentence once, right
// after the sheet has gone.
TEST_F(EditorHeardByOrca, TheStatusIsSpokenOnceAfterAnExport)
{
    ASSERT_NO_FATAL_FAILURE(openHeard());
    const auto ended = exportFromTheKeyboard(dir / "Heard.mp4", false);
    ASSERT_TRUE(ended);
    const QString status = *ended;
    ASSERT_TRUE(status.startsWith(QStringLiteral("Exported to Heard.mp4"))) << status.toStdString();
    EXPECT_TRUE(orca->waitFor([&](const QString& line) { return line.contains(status); }, 120))
        << "Orca did not speak \"" << status.toStdString() << "\"; it said:\n" << orca->since();
    ASSERT_TRUE(orca->caughtUp(180));
    EXPECT_EQ(timesHeard(status), 1) << orca->since();
    std::fprintf(stderr, "Orca said during the export:\n%s\n", orca->since().c_str());
}


// Orca held back through a whole export from the keyboard, as a machine too busy to run it
// does, then let go: it hears the export's end once, as it is, and none of the sentences it did
// not come to in time read out as that one. On its way the progress bar has told it no more
// than a change a tenth, so that the backlog stays short of where Orca drops what it queued.
TEST_F(EditorHeardByOrca, AReaderThatFellBehindHearsTheExportsEndOnce)
{
    // Long enough that the export's progress passes through most percents.
    fixtures::FixtureSpec spec;
    spec.duration = 20;
    ASSERT_NO_FATAL_FAILURE(openHeard(spec));
    const double start = qc::test::OrcaSpeech::now();
    const auto ended = exportFromTheKeyboard(dir / "Behind.mp4", true);
    ASSERT_TRUE(ended);
    const QString status = *ended;
    ASSERT_TRUE(status.startsWith(QStringLiteral("Exported to Behind.mp4"))) << status.toStdString();
    EXPECT_TRUE(orca->waitFor([&](const QString& line) { return line.contains(status); }, 120))
        << "Orca did not speak \"" << status.toStdString() << "\"; it said:\n" << orca->since();
    const long spoken = timesHeard(status);
    std::fprintf(stderr, "Orca said after it was let go:\n%s\n", orca->since().c_str());
    // Orca takes what it was sent in order: once it speaks of a focus moved after the export,
    // it has spoken all it will of the export.
    orca->clear();
    window->toolbar()->exportButton()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(orca->waitForStart(QStringLiteral("Export push button"), 120)) << orca->since();
    EXPECT_EQ(spoken + timesHeard(status), 1) << orca->since();
    const QString application = QGuiApplication::applicationDisplayName();
    const auto since = [&](const std::vector<double>& times) {
        return std::count_if(times.begin(), times.end(), [&](double t) { return t >= start; });
    };
    ASSERT_GT(since(orca->eventTimes(application)), 0) << "no event of " << application.toStdString() << " reached Orca";
    EXPECT_LE(since(orca->eventTimes(application, QStringLiteral("object:property-change:accessible-value"))), 11);
}

// The narration is a list of words that Orca reads word by word: each arrow press, with Ctrl or
// not, moves to the next word and Shift with it grows or shrinks the selection, and Orca speaks
// the word reached once, without "selected" or "unselected"; Return's fix box is heard too.
TEST_F(EditorHeardByOrca, TheNarrationIsReadWordByWord)
{
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    spec.duration = 4;
    ASSERT_NO_FATAL_FAILURE(openHeard(spec, [](const RecordingProject& project) {
        using Word = speech::RecordingTranscript::Word;
        speech::RecordingTranscript stored;
        stored.language = "en";
        stored.engine = speech::bestEngine("en");
        stored.segments = {{0.2, 1.4, "hello wild world", {Word{"hello", 0.2, 0.5}, Word{"wild", 0.6, 0.9}, Word{"world", 1.0, 1.4}}},
                           {2.0, 2.9, "good morning", {Word{"good", 2.0, 2.3}, Word{"morning", 2.4, 2.9}}}};
        std::ofstream(project.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();
    }));
    window->look()->button(LookPanel::transcript)->click();
    QAbstractButton* transcribe = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (auto* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->accessibleName() == QStringLiteral("Transcribe"))
                transcribe = button;
        return transcribe != nullptr;
    })) << "no Transcribe button";
    transcribe->click();
    TranscriptWords* words = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        words = nullptr;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TranscriptWords*>(widget); found && found->isVisible())
                words = found;
        return words && !words->wordFrame(4).isEmpty();
    })) << "the words never showed";
    ASSERT_TRUE(focusHeard(words)) << orca->since();
    ASSERT_TRUE(orca->waitForStart(QStringLiteral("Narration"), 120)) << orca->since();
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    // A spoken line's words, without the stops Orca ends its phrases with.
    const auto wordsOf = [](const QString& line) {
        return line.split(QRegularExpression(QStringLiteral("[^\\w']+")), Qt::SkipEmptyParts);
    };
    // How many times a word was spoken since the last clear, as a word of its own.
    const auto timesSaid = [&](const QString& word) {
        int times = 0;
        for (const QString& line : orca->heardSince())
            times += int(wordsOf(line).count(word));
        return times;
    };
    // Whether Orca spoke of words selected or unselected. The fix field's own text, selected
    // as the box opens, is unselected as the field loses the keyboard, and Orca says so
    // ("Text unselected."): that is the field's, not the words'.
    // With a key's name, only what Orca said once it echoed the key counts (all it said, when it
    // echoed none): the field's "selected" as the box opened may come late, after the next key.
    const auto saidSelected = [&](const QString& afterKey = {}) {
        const QStringList heard = orca->heardSince();
        bool counting = afterKey.isEmpty() ||
                        std::none_of(heard.begin(), heard.end(), [&](const QString& line) { return line.startsWith(afterKey); });
        for (const QString& line : heard) {
            if (!counting) {
                counting = line.startsWith(afterKey);
                continue;
            }
            if (line.contains(QStringLiteral("selected"), Qt::CaseInsensitive) && line != QStringLiteral("Text unselected."))
                return true;
        }
        return false;
    };
    const QString application = QGuiApplication::applicationDisplayName();
    // Each step: the key, the word the keys are on after it, and the selected run.
    const struct {
        const char* key;
        const char* word;
        std::size_t lower, upper;
    } steps[] = {
        {"Right", "hello", 0, 0}, {"Right", "wild", 1, 1}, {"ctrl+Right", "world", 2, 2}, {"Right", "good", 3, 3},
        {"Left", "world", 2, 2}, {"shift+Left", "wild", 1, 2}, {"shift+Left", "hello", 0, 2}, {"shift+Right", "wild", 1, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        orca->clear();
        const QString expected = QString::fromLatin1(step.word);
        const double from = qc::test::OrcaSpeech::now();
        ASSERT_TRUE(typeByHand(step.key));
        ASSERT_TRUE(spinUntil([&] {
            return words->selection() && words->selection()->lower == step.lower && words->selection()->upper == step.upper;
        }, 120)) << step.key << " did not select words " << step.lower << " to " << step.upper;
        EXPECT_TRUE(orca->waitFor([&](const QString& line) { return wordsOf(line).contains(expected); }, 120))
            << "after " << step.key << " Orca did not speak \"" << step.word << "\"; it said:\n" << orca->since();
        ASSERT_TRUE(orca->caughtUp(180));
        EXPECT_EQ(timesSaid(expected), 1) << "after " << step.key << " Orca said:\n" << orca->since();
        EXPECT_FALSE(saidSelected()) << "after " << step.key << " Orca said:\n" << orca->since();
        std::fprintf(stderr, "after %s Orca said: %s\n", step.key, orca->since().c_str());
        // A step tells the word reached (a focus, the focused state leaving one item and coming
        // to another) and the one or two words whose selected state changed; a plain step also
        // moves the playhead, whose readout tells its new name and value.
        int events = 0;
        for (const auto& [type, count] : orca->eventCounts(application, from, qc::test::OrcaSpeech::now())) {
            std::fprintf(stderr, "  %s: %d\n", type.toUtf8().constData(), count);
            events += count;
        }
        EXPECT_LE(events, 8) << "after " << step.key;
    }

    // The words as a sighted user sees them meanwhile, the two selected.
    keepScreenshot(window->grab().toImage(), window->devicePixelRatio() > 1 ? "transcript-heard-scale2" : "transcript-heard");

    // Return opens the fix box on the selected words, and its field is heard with them; Escape
    // brings the reader back to the word the keys were on.
    orca->clear();
    ASSERT_TRUE(typeByHand("Return"));
    ASSERT_TRUE(spinUntil([&] { return words->fixing() && words->fixBox()->field()->hasFocus(); }, 120)) << "Return did not open the fix box";
    EXPECT_TRUE(orca->waitFor([](const QString& line) { return line.contains(QStringLiteral("wild world")); }, 120))
        << "Orca said:\n" << orca->since();
    ASSERT_TRUE(orca->caughtUp(180));
    std::fprintf(stderr, "after Return Orca said: %s\n", orca->since().c_str());
    orca->clear();
    ASSERT_TRUE(typeByHand("Escape"));
    ASSERT_TRUE(spinUntil([&] { return !words->fixing() && words->hasFocus(); }, 120)) << "Escape did not close the fix box";
    EXPECT_TRUE(orca->waitFor([&](const QString& line) { return wordsOf(line).contains(QStringLiteral("wild")); }, 120))
        << "Orca said:\n" << orca->since();
    ASSERT_TRUE(orca->caughtUp(180));
    EXPECT_FALSE(saidSelected(QStringLiteral("escape"))) << "Orca said:\n" << orca->since();
    std::fprintf(stderr, "after Escape Orca said: %s\n", orca->since().c_str());
}


// Return on the Cursor lane's Edit cursor path turns path editing on and rebuilds the lane
// tools: the keyboard goes on to the timeline, where the path's lane is worked, and Orca says so;
// the same after Done.
TEST_F(EditorHeardByOrca, TheKeyboardMovesToTheTimelineAfterEditCursorPath)
{
    ASSERT_NO_FATAL_FAILURE(openHeard());
    const auto tool = [&](const QString& name) -> QAbstractButton* {
        for (auto* button : window->timeline()->headers()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->accessibleName() == name)
                return button;
        return nullptr;
    };
    for (const QString& name : {QStringLiteral("Edit cursor path"), QStringLiteral("Done")}) {
        SCOPED_TRACE(name.toStdString());
        QAbstractButton* button = tool(name);
        ASSERT_TRUE(button);
        const bool pathMode = editor().isKeyframeMode();
        ASSERT_TRUE(tabTo(button)) << "Tab did not reach " << name.toStdString();
        ASSERT_TRUE(orca->waitForStart(name, 120)) << orca->since();
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
        orca->clear();
        ASSERT_TRUE(typeByHand("Return"));
        ASSERT_TRUE(spinUntil([&] { return editor().isKeyframeMode() != pathMode; }, 120)) << "Return did not press " << name.toStdString();
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() != nullptr; }, 10)) << "nothing has the keyboard";
        EXPECT_EQ(QApplication::focusWidget(), window->timeline()) << QApplication::focusWidget()->metaObject()->className();
        EXPECT_TRUE(orca->waitForStart(QStringLiteral("Timeline "), 120)) << "Orca said:\n" << orca->since();
        // The mode itself is heard as it turns on and off.
        const QString mode = pathMode ? QStringLiteral("Done editing the cursor path.") : QStringLiteral("Editing the cursor path");
        EXPECT_TRUE(orca->waitFor([&](const QString& line) { return line.contains(mode); }, 120))
            << "Orca did not say \"" << mode.toStdString() << "\"; it said:\n" << orca->since();
        std::fprintf(stderr, "after %s Orca said:\n%s\n", name.toUtf8().constData(), orca->since().c_str());
    }
}

// Tab onto the recording's name, the preview and Undo: each is heard as what it is, the name
// with the recording's own name, Undo without its keys.
TEST_F(EditorHeardByOrca, TheRecordingNameThePreviewAndUndoAreHeardAsWhatTheyAre)
{
    ASSERT_NO_FATAL_FAILURE(openHeard());
    // One edit, so that Undo can be reached.
    editor().cut(1.0, 2.0);
    ASSERT_TRUE(spinUntil([&] { return window->toolbar()->undo()->isEnabled(); }));
    // The sentence the edit brings is heard before the Tabs.
    ASSERT_TRUE(orca->waitForStart(QStringLiteral("notification Removed"), 120)) << orca->since();
    const struct {
        const char* what;
        QWidget* control;
        QString start;
        QString role;
    } cases[] = {
        {"Undo", window->toolbar()->undo(), QStringLiteral("Undo"), QStringLiteral("push button")},
        {"the recording name", window->toolbar()->title()->label(), QStringLiteral("Recording name Fixture"), QStringLiteral("label")},
        {"the preview", window->preview(), QStringLiteral("Preview"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
        orca->clear();
        ASSERT_TRUE(tabTo(c.control)) << "Tab did not reach it";
        std::optional<QString> said;
        EXPECT_TRUE(orca->waitFor([&](const QString& line) {
            if (!line.startsWith(c.start))
                return false;
            said = line;
            return true;
        }, 120)) << "Orca said:\n" << orca->since();
        if (said) {
            std::fprintf(stderr, "Tab onto %s: Orca said \"%s\"\n", c.what, said->toUtf8().constData());
            EXPECT_TRUE(said->contains(c.role)) << said->toStdString();
            EXPECT_FALSE(said->contains(QLatin1String("Ctrl"))) << said->toStdString();
        }
    }
}

// Add zoom, pressed from the keyboard in the zoom lane's header: the new zoom is heard with its
// span, as the drawer opens on it, while the keyboard stays on the button.
TEST_F(EditorHeardByOrca, ANewZoomIsHeardWithItsSpan)
{
    ASSERT_NO_FATAL_FAILURE(openHeard());
    QAbstractButton* add = nullptr;
    for (auto* button : window->timeline()->headers()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->accessibleName() == QStringLiteral("Add zoom"))
            add = button;
    ASSERT_TRUE(add);
    ASSERT_TRUE(tabTo(add)) << "Tab did not reach Add zoom";
    ASSERT_TRUE(orca->waitForStart(QStringLiteral("Add zoom"), 120)) << orca->since();
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    orca->clear();
    const std::size_t before = editor().zooms().size();
    ASSERT_TRUE(typeByHand("Return"));
    ASSERT_TRUE(spinUntil([&] { return editor().zooms().size() == before + 1; }, 120)) << "Return added no zoom";
    auto* drawer = window->findChild<SelectionDrawer*>();
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(spinUntil([&] { return drawer->title() == QStringLiteral("Zoom") && !drawer->spanLine().isEmpty(); }, 30));
    const QString heard = QStringLiteral("Zoom, ") + drawer->spanLine();
    EXPECT_TRUE(orca->waitFor([&](const QString& line) { return line.contains(heard); }, 120))
        << "Orca did not say \"" << heard.toStdString() << "\"; it said:\n" << orca->since();
    std::fprintf(stderr, "Orca after Add zoom:\n%s\n", orca->since().c_str());
}

// Space with the keyboard on the preview plays and pauses: away from the timeline and the Play
// button, which tell it themselves, both are heard as they happen, the pause with its time.
TEST_F(EditorHeardByOrca, PlayingAndPausingAreHeardAwayFromTheTimeline)
{
    fixtures::FixtureSpec spec;
    spec.duration = 12;
    ASSERT_NO_FATAL_FAILURE(openHeard(spec));
    ASSERT_TRUE(tabTo(window->preview())) << "Tab did not reach the preview";
    ASSERT_TRUE(orca->waitForStart(QStringLiteral("Preview"), 120)) << orca->since();
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    orca->clear();
    ASSERT_TRUE(typeByHand("space"));
    ASSERT_TRUE(spinUntil([&] { return editor().isPlaying(); }, 120)) << "Space did not play";
    EXPECT_TRUE(orca->waitFor([](const QString& line) { return line.contains(QStringLiteral("Playing.")); }, 120))
        << "Orca said:\n" << orca->since();
    ASSERT_TRUE(spinUntil([&] { return editor().currentOutputTime() > 1.0 || !editor().isPlaying(); }, 120));
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    ASSERT_TRUE(typeByHand("space"));
    ASSERT_TRUE(spinUntil([&] { return !editor().isPlaying(); }, 120)) << "Space did not pause";
    const QString paused = QStringLiteral("Paused at ") + shownPlayhead() + QLatin1Char('.');
    EXPECT_TRUE(orca->waitFor([&](const QString& line) { return line.contains(paused); }, 120))
        << "Orca did not say \"" << paused.toStdString() << "\"; it said:\n" << orca->since();
    EXPECT_EQ(QApplication::focusWidget(), window->preview());
    std::fprintf(stderr, "Space twice on the preview: Orca said\n%s\n", orca->since().c_str());
}

// The Playback menu from the keyboard: each entry is heard by its name, without the keys the
// menu shows at its right edge.
TEST_F(EditorHeardByOrca, PlaybackMenuEntriesAreHeardByTheirNames)
{
    ASSERT_NO_FATAL_FAILURE(openHeard());
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    QMenu* edit = bar.addMenu(QStringLiteral("&Edit"));
    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    addEditorMenus(bar, *file, *edit, *help, [this] { return window.get(); }, [] {});
    QMenu* playback = nullptr;
    for (QAction* action : bar.actions())
        if (action->menu() && action->text() == QStringLiteral("&Playback"))
            playback = action->menu();
    ASSERT_TRUE(playback);
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    orca->clear();
    playback->popup(window->mapToGlobal(window->rect().center()));
    ASSERT_TRUE(spinUntil([&] { return playback->isVisible() && playback->isActiveWindow(); }, 60)) << "the menu did not open";
    for (const QString& entry : {QStringLiteral("Play / Pause"), QStringLiteral("Previous Frame"), QStringLiteral("Next Frame")}) {
        SCOPED_TRACE(entry.toStdString());
        ASSERT_TRUE(typeByHand("Down"));
        ASSERT_TRUE(spinUntil([&] {
            return playback->activeAction() && playback->activeAction()->text().startsWith(entry);
        }, 120)) << "Down did not reach it";
        EXPECT_TRUE(orca->waitForStart(entry, 120)) << "Orca said:\n" << orca->since();
    }
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    const QString heard = QString::fromStdString(orca->since());
    std::fprintf(stderr, "Down through the Playback menu: Orca said\n%s\n", orca->since().c_str());
    EXPECT_FALSE(heard.contains(QLatin1Char('\t'))) << heard.toStdString();
    EXPECT_FALSE(heard.contains(QStringLiteral("Frame \u2190"))) << heard.toStdString();
    EXPECT_FALSE(heard.contains(QStringLiteral("Frame\t"))) << heard.toStdString();
    playback->close();
}

// A window opened with the Cursor card open: Tab from the rail's last button is heard going
// down the card as a sighted user reads it, its top row first.
TEST_F(EditorHeardByOrca, TabThroughTheOpenCursorCardIsHeardInTheOrderItIsShown)
{
    fixtures::FixtureSpec spec;
    spec.micSound = true;  // with a narration, the rail ends in Transcript
    setShowsLookPanels(true);
    ASSERT_NO_FATAL_FAILURE(openHeard(spec));
    ASSERT_TRUE(spinUntil([&] { return shownNamed(*window, QStringLiteral("Cursor size")) != nullptr; }))
        << "the window did not open with the Cursor card";
    // The card's stops as they are shown: by rows, top to bottom, then left to right.
    QAbstractButton* transcript = window->look()->button(LookPanel::transcript);
    const QWidget* rail = transcript->parentWidget();
    std::vector<QWidget*> shown;
    for (QWidget* w : window->look()->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !rail->isAncestorOf(w))
            shown.push_back(w);
    std::stable_sort(shown.begin(), shown.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(window.get(), QPoint()), pb = b->mapTo(window.get(), QPoint());
        return pa.y() + a->height() / 2 < pb.y() ? true : pb.y() + b->height() / 2 < pa.y() ? false : pa.x() < pb.x();
    });
    ASSERT_GE(shown.size(), 4u);
    ASSERT_EQ(shown.front()->accessibleName().toStdString(), "Cursor size");

    ASSERT_TRUE(tabTo(transcript)) << "Tab did not reach the rail's Transcript";
    ASSERT_TRUE(orca->waitForStart(QStringLiteral("Transcript"), 120)) << orca->since();
    for (std::size_t i = 0; i < 4; ++i) {
        const QString name = shown[i]->accessibleName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
        orca->clear();
        ASSERT_TRUE(typeByHand("Tab"));
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown[i]; }, 120))
            << "Tab went to " << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
        EXPECT_TRUE(orca->waitForStart(name, 120)) << "Orca said:\n" << orca->since();
        std::fprintf(stderr, "Tab %zu in the card: Orca said %s\n", i + 1, orca->since().c_str());
    }
}

// A setting picked from a pop-up menu (the Cursor card's Smoothing) is heard with its choice
// when Tab comes to it, as a slider is heard with its value.
TEST_F(EditorHeardByOrca, AMenuSettingIsHeardWithItsChoice)
{
    setShowsLookPanels(true);
    ASSERT_NO_FATAL_FAILURE(openHeard());
    MenuLabel* menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (auto* button : window->look()->findChildren<MenuLabel*>())
            if (button->isVisible() && button->accessibleName() == QStringLiteral("Smoothing"))
                menu = button;
        return menu != nullptr;
    })) << "the window did not open with the Cursor card";
    const QString choice = menu->labelText();
    ASSERT_FALSE(choice.isEmpty());
    orca->clear();
    ASSERT_TRUE(tabTo(menu)) << "Tab did not reach Smoothing";
    // The setting, then its choice: Orca speaks the two apart.
    const auto heard = [&] {
        const QStringList lines = orca->heardSince();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QStringLiteral("Smoothing")))
                for (qsizetype j = i; j < lines.size(); ++j)
                    if (lines[j].split(QRegularExpression(QStringLiteral("[ .]")), Qt::SkipEmptyParts).contains(choice))
                        return true;
        return false;
    };
    EXPECT_TRUE(spinUntil(heard, 120)) << "Orca did not say Smoothing with \"" << choice.toStdString() << "\"; it said:\n"
                                       << orca->since();
    std::fprintf(stderr, "Tab onto Smoothing: Orca said\n%s\n", orca->since().c_str());
}

// The rail's button of the card that shows, worked by Space: the card hides and shows again,
// and Orca says so each time, as a disclosure's state, while the keyboard stays on the button
// (it once said only "Cursor" as the card hid, and nothing as it showed).
TEST_F(EditorHeardByOrca, TheRailsButtonIsHeardHidingAndShowingItsCard)
{
    setShowsLookPanels(true);
    ASSERT_NO_FATAL_FAILURE(openHeard());
    ASSERT_TRUE(spinUntil([&] { return shownNamed(*window, QStringLiteral("Cursor size")) != nullptr; }))
        << "the window did not open with the Cursor card";
    QAbstractButton* cursor = window->look()->button(LookPanel::cursor);
    ASSERT_NE(cursor, nullptr);
    // Tab from the stop before it once Orca has heard that one: a Tab that Qt takes before Orca
    // has caught up with the window is heard as no move at all.
    QWidget* before = cursor->previousInFocusChain();
    while (before && before != cursor && (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible()))
        before = before->previousInFocusChain();
    ASSERT_TRUE(before && before != cursor);
    ASSERT_TRUE(tabTo(before)) << "Tab did not reach the stop before the rail's Cursor";
    ASSERT_TRUE(orca->waitForStart(before->accessibleName(), 120)) << orca->since();
    ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
    orca->clear();
    ASSERT_TRUE(typeByHand("Tab"));
    ASSERT_TRUE(spinUntil([&] { return cursor->hasFocus(); }, 120)) << "Tab did not reach the rail's Cursor";
    ASSERT_TRUE(orca->waitFor([](const QString& line) {
        return line.startsWith(QStringLiteral("Cursor")) && line.contains(QStringLiteral("expanded"));
    }, 120)) << orca->since();
    std::fprintf(stderr, "Tab onto the rail's Cursor: Orca said\n%s\n", orca->since().c_str());
    for (const bool shows : {false, true}) {
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
        orca->clear();
        ASSERT_TRUE(typeByHand("space"));
        ASSERT_TRUE(spinUntil([&] { return (shownNamed(*window, QStringLiteral("Cursor size")) != nullptr) == shows; }, 120));
        const QString state = shows ? QStringLiteral("expanded") : QStringLiteral("collapsed");
        EXPECT_TRUE(orca->waitFor([&](const QString& line) { return line.contains(state); }, 120))
            << "Space on the rail's Cursor: Orca did not say \"" << state.toStdString() << "\"; it said:\n" << orca->since();
        ASSERT_TRUE(orca->caughtUp(180)) << orca->since();
        EXPECT_FALSE(orca->heardSince().contains(QStringLiteral("notification Cursor."))) << orca->since();
        std::fprintf(stderr, "Space on the rail's Cursor (card %s): Orca said\n%s\n", shows ? "shown" : "hidden",
                     orca->since().c_str());
        EXPECT_TRUE(cursor->hasFocus());
    }
}

} // namespace
} // namespace qc::editorui::test
