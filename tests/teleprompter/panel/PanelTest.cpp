#include "platform/settings/SettingsStore.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/PanelTexts.h"
#include "teleprompter/panel/PanelWindow.h"
#include "teleprompter/panel/PromptText.h"
#include "teleprompter/panel/StatusLine.h"
#include "teleprompter/panel/TeleprompterPanel.h"
#include "support/EventLoop.h"
#include "teleprompter/QuietFollowers.h"

#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace qc::teleprompter {
namespace {

class PanelTest : public ::testing::Test {
protected:
    PanelTest()
        : store(std::filesystem::path(dir.path().toStdString()) / "settings.json"), model(store, followers, nullptr)
    {
    }
    QTemporaryDir dir;
    SettingsStore store;
    QuietFollowers followers;
    TeleprompterModel model;
};

TEST_F(PanelTest, VoiceStatusFollowsTheModel)
{
    EXPECT_EQ(PanelTexts::voiceStatus(model).text, "No script");
    model.setScript("Hello there, reader.");
    EXPECT_EQ(PanelTexts::voiceStatus(model).text, QString::fromUtf8("Starting\u2026"));
    model.setSessionActive(true);
    model.setFollowVoice(true);
    ASSERT_TRUE(followers.last);
    EXPECT_EQ(PanelTexts::voiceStatus(model).text, QString::fromUtf8("Listening \u2014 start reading"));
    followers.last->report(TrackingState::following);
    auto status = PanelTexts::voiceStatus(model);
    EXPECT_EQ(status.text, "Following");
    EXPECT_EQ(status.colour, PanelTexts::VoiceStatus::Colour::green);
    followers.last->report(TrackingState::offScript);
    EXPECT_EQ(PanelTexts::voiceStatus(model).colour, PanelTexts::VoiceStatus::Colour::white);
    // While the recogniser is started again after a failure, the reader is not heard.
    followers.last->interrupt(true);
    status = PanelTexts::voiceStatus(model);
    EXPECT_EQ(status.text, QString::fromUtf8("Not hearing \u2014 restarting the recogniser\u2026"));
    EXPECT_EQ(status.colour, PanelTexts::VoiceStatus::Colour::orange);
    followers.last->interrupt(false);
    EXPECT_EQ(PanelTexts::voiceStatus(model).colour, PanelTexts::VoiceStatus::Colour::white);
    model.togglePlaying();
    EXPECT_EQ(PanelTexts::voiceStatus(model).text, "Paused");
    followers.last->fail("The microphone went away.");
    status = PanelTexts::voiceStatus(model);
    EXPECT_EQ(status.text, "The microphone went away.");
    EXPECT_EQ(status.icon, "mic.slash.fill");
}

// A script with nothing to read aloud (punctuation, stage directions) says so rather than
// "Starting…" for ever.
TEST_F(PanelTest, AScriptWithoutWordsSaysThereIsNothingToFollow)
{
    for (const char* text : {"\u2026 \u2014 !? .", "[pause] [smile]"}) {
        SCOPED_TRACE(text);
        model.setScript(QString::fromUtf8(text));
        model.setSessionActive(true);
        model.setFollowVoice(true);
        EXPECT_FALSE(model.hasFollower());
        EXPECT_EQ(PanelTexts::voiceStatus(model).text, "No words to follow in the script");
        model.setFollowVoice(false);
        model.setSessionActive(false);
    }
}

TEST_F(PanelTest, NumbersShownToTheReader)
{
    EXPECT_EQ(PanelTexts::speedText(39.5), "40 pt/s");
    EXPECT_EQ(PanelTexts::speedText(40.4), "40 pt/s");
    EXPECT_EQ(PanelTexts::speedText(40.5), "41 pt/s");
    EXPECT_EQ(PanelTexts::backgroundLabel(0.3), "Background: 30 %");
    EXPECT_EQ(PanelTexts::sizeLabel(32.9), "Text Size: 32 pt");
    EXPECT_EQ(PanelTexts::faster(299), 300);
    EXPECT_EQ(PanelTexts::slower(10), 10);
    EXPECT_NEAR(PanelTexts::slower(PanelTexts::faster(40)), 40, 1e-9);
}

TEST_F(PanelTest, MenuFollowsTheModel)
{
    TeleprompterPanel panel(store);
    EXPECT_EQ(panel.contextMenu(), nullptr); // no model shown
    model.setSpeed(10);
    model.setFontSize(70);
    panel.show(model);
    std::unique_ptr<QMenu> menu(panel.contextMenu());
    ASSERT_TRUE(menu);
    QStringList titles;
    std::map<QString, bool> enabled;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        titles << action->text();
        enabled[action->text()] = action->isEnabled();
    }
    EXPECT_EQ(titles.value(0), "Play   Ctrl+Alt+P");
    EXPECT_EQ(titles.value(2), "Speed: 10 pt/s");
    EXPECT_FALSE(enabled["Slower   Ctrl+Alt+,"]);
    EXPECT_TRUE(enabled["Faster   Ctrl+Alt+."]);
    EXPECT_EQ(titles.value(5), "Text Size: 70 pt");
    for (QAction* action : menu->actions())
        if (action->text() == "Bigger Text")
            action->trigger();
    EXPECT_EQ(model.fontSize(), 72);
    std::unique_ptr<QMenu> again(panel.contextMenu());
    for (QAction* action : again->actions())
        if (action->text() == "Bigger Text")
            EXPECT_FALSE(action->isEnabled());
    panel.close();
    EXPECT_FALSE(model.sessionActive());
    panel.close(); // a second close does nothing
}

TEST(PromptText, LinesAndReadMarking)
{
    PromptText text;
    text.setViewWidth(600);
    text.setContent("one two three", PrompterLanguage::english, 32);
    EXPECT_EQ(text.layout().lineTops.size(), 1u);
    EXPECT_EQ(text.layout().wordCount, 3);
    EXPECT_DOUBLE_EQ(text.layout().lineHeight, 32 * 1.45);

    text.setContent("one\n\n\ntwo", PrompterLanguage::english, 36);
    EXPECT_EQ(text.layout().lineFirstWord, (std::vector<int>{0, 1}));
    EXPECT_NEAR(text.layout().lineHeight, 52.2, 1e-9);
    EXPECT_GT(text.layout().lineTops[1], text.layout().lineTops[0]);

    EXPECT_TRUE(text.setViewWidth(100));
    EXPECT_EQ(text.textWidth(), 50);
    EXPECT_FALSE(text.setViewWidth(110)); // still 50 wide: no new layout

    text.setContent("[smile] Hello", PrompterLanguage::english, 32);
    EXPECT_EQ(text.layout().wordCount, 1);

    // Each word on a line of its own (the text 50 wide): every line's first word, over paragraphs.
    text.setContent("one two three\nfour five", PrompterLanguage::english, 32);
    EXPECT_EQ(text.layout().lineFirstWord, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A long script shows its first lines at once: they are laid out first, and the rest a slice at
// a time, ending in the map of every line it would have had laid out whole.
TEST(PromptText, ALongScriptIsLaidOutFirstLinesFirst)
{
    QString script;
    for (int i = 0; i < 3000; ++i)
        script += QStringLiteral("Paragraph %1 has a few words, enough for two lines of a narrow panel.\n").arg(i);
    PromptText text;
    text.setViewWidth(600);
    ASSERT_TRUE(text.setContent(script, PrompterLanguage::english, 32));
    EXPECT_FALSE(text.complete());
    EXPECT_GE(text.height(), PromptText::firstHeight - 32); // to the last line's foot, less the spacing
    EXPECT_LE(text.height(), PromptText::firstHeight + 200);
    const PrompterLayout first = text.layout();
    ASSERT_FALSE(first.lineTops.empty());
    int slices = 0;
    while (text.layOutMore(0.005))
        ++slices;
    EXPECT_TRUE(text.complete());
    EXPECT_GT(slices, 1);
    const PrompterLayout whole = text.layout();
    const double height = text.height();
    EXPECT_EQ(whole.wordCount, first.wordCount);
    ASSERT_GT(whole.lineTops.size(), first.lineTops.size());
    EXPECT_TRUE(std::equal(first.lineTops.begin(), first.lineTops.end(), whole.lineTops.begin()));
    EXPECT_TRUE(std::equal(first.lineFirstWord.begin(), first.lineFirstWord.end(), whole.lineFirstWord.begin()));
    EXPECT_EQ(whole.lineFirstWord.back() / 14, 2999) << "the last paragraph's lines are in the map";
    EXPECT_FALSE(text.layOutMore(0.005)); // nothing more to lay out

    // Laid out again at another width and back, slice by slice, it is the same.
    text.setViewWidth(300);
    text.setViewWidth(600);
    while (text.layOutMore(0.005)) {
    }
    EXPECT_EQ(text.layout(), whole);
    EXPECT_EQ(text.height(), height);
}

// Read words are drawn dimmed with the marks that close them: a script read to its end shows no
// white full stop after its last word.
TEST(PromptText, AReadWordIsDimmedWithItsClosingMark)
{
    PromptText text;
    text.setViewWidth(600);
    text.setContent("Read it. All done.", PrompterLanguage::english, 32);
    const auto brightest = [&](std::optional<int> read) {
        text.setReadWord(read);
        QImage image(600, 80, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            text.paint(painter, QPointF(0, 10), QRectF(0, 0, 600, 80));
        }
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    };
    EXPECT_GT(brightest(std::nullopt), 200);
    EXPECT_GT(brightest(3), 200); // "done." still to read
    EXPECT_LT(brightest(4), 160);
}

} // namespace
} // namespace qc::teleprompter

namespace qc::teleprompter {
namespace {

TEST_F(PanelTest, ShownPanelScrollsAtTheSetSpeed)
{
    QString lines;
    for (int i = 0; i < 60; ++i)
        lines += QStringLiteral("Line number %1 of a long script.\n").arg(i);
    model.setScript(lines);
    TeleprompterPanel panel(store);
    model.restart();
    panel.show(model);
    EXPECT_GT(model.contentHeight(), 1000);
    model.togglePlaying();
    EXPECT_TRUE(test::waitUntil([&] { return model.offset() > 5; }, 10));
    panel.close();
}

// A panel moved and closed before its frame is saved (the save waits for the moving to stop),
// then the settings it saves to gone, as a test's or a window's own settings go: nothing of the
// closed panel writes to them, though `close` leaves its window to be deleted later. Deleting
// the panel while it shows deletes its window at once, as the application does at its end, when
// no event loop is left to delete it later.
TEST_F(PanelTest, AClosedPanelWritesNothingToSettingsGoneAfterIt)
{
    model.setScript("Hello there, reader.");
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "panel.json";
    struct Closing {
        const char* how;
        void (*close)(std::unique_ptr<TeleprompterPanel>&);
        bool windowGoneAtOnce;
    };
    const Closing closings[] = {
        {"close", [](std::unique_ptr<TeleprompterPanel>& panel) { panel->close(); }, false},
        {"deleted while shown", [](std::unique_ptr<TeleprompterPanel>& panel) { panel.reset(); }, true},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.how);
        auto settings = std::make_unique<SettingsStore>(file);
        auto panel = std::make_unique<TeleprompterPanel>(*settings);
        model.restart();
        panel->show(model);
        PanelWindow* window = panel->window();
        ASSERT_TRUE(window && window->isVisible());
        // The first move is saved once the moving stops.
        window->setGeometry(50, 60, 400, 200);
        ASSERT_TRUE(test::waitUntil([&] { return PanelWindow::savedFrame(*settings) == QRect(50, 60, 400, 200); }, 60));
        // The second is closed over while its save waits.
        struct Moved : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* event) override
            {
                seen = seen || event->type() == QEvent::Move;
                return false;
            }
        } moved;
        window->installEventFilter(&moved);
        window->setGeometry(90, 100, 400, 200);
        ASSERT_TRUE(test::waitUntil([&] { return moved.seen; }, 60));
        window->removeEventFilter(&moved);
        const QPointer<PanelWindow> closed(window);
        closing.close(panel);
        EXPECT_EQ(closed.isNull(), closing.windowGoneAtOnce);
        settings.reset();
        // A timer set for later than the save's, once the save would have been made.
        bool due = false;
        QTimer::singleShot(1000, Qt::PreciseTimer, [&] { due = true; });
        ASSERT_TRUE(test::waitUntil([&] { return due; }, 60));
        EXPECT_EQ(PanelWindow::savedFrame(*std::make_unique<SettingsStore>(file)), std::optional<QRect>(QRect(50, 60, 400, 200)));
        panel.reset();
        std::filesystem::remove(file);
    }
}

} // namespace
} // namespace qc::teleprompter

namespace qc::teleprompter {
namespace {

// The status line's layout over a table of widths: the status whole (wrapped, never cut), an
// error on at most two lines, the hint only in whole leading pieces beside them.
TEST(StatusLine, TheStatusTakesItsRoomFirst)
{
    const QFont font = StatusLine::font(QFont());
    const QFontMetricsF metrics(font);
    const QString error = QStringLiteral(
        "Voice following stopped: the speech recogniser kept failing (the microphone stopped). Turn Follow My "
        "Voice off and on again to retry.");
    struct Case {
        QString status;
        bool isError;
        double width;
    };
    const std::vector<Case> cases = {
        {"40 pt/s", false, 680},
        {"40 pt/s", false, 280},
        {QString::fromUtf8("Lost \u2014 read a line to resume"), false, 680},
        {QString::fromUtf8("Lost \u2014 read a line to resume"), false, 280},
        {QString::fromUtf8("Downloading the English speech model\u2026 42 %"), false, 150},
        {"The microphone went away.", true, 680},
        {error, true, 680},
        {error, true, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString() + " at " + std::to_string(int(c.width)));
        const auto layout = StatusLine::layout({"mic", c.status, c.isError, PanelTexts::voiceHint()}, font, c.width, 230);
        const QString shown = layout.status.lines.join(' ');
        if (c.isError) {
            EXPECT_LE(layout.status.lines.size(), StatusLine::errorLines);
            if (shown != c.status) // cut only where two lines of the whole row are too short
                EXPECT_TRUE(shown.endsWith(QString::fromUtf8("\u2026")) && c.width < 400) << shown.toStdString();
            else if (layout.status.lines.size() == 2 && metrics.horizontalAdvance(c.status) <= 2 * StatusLine::errorWidth - 40)
                EXPECT_LE(layout.status.box.width(), StatusLine::errorWidth + 0.01);
        } else {
            EXPECT_EQ(shown, c.status);
        }
        EXPECT_GE(layout.iconBox.left(), StatusLine::padding - 0.01);
        EXPECT_LE(layout.status.box.right(), c.width - StatusLine::padding + 0.01);
        if (!layout.hint.lines.isEmpty()) {
            EXPECT_TRUE(PanelTexts::voiceHint().startsWith(layout.hint.lines.front()));
            EXPECT_FALSE(layout.hint.lines.front().endsWith(QString::fromUtf8(" \u00b7")));
            EXPECT_GE(layout.hint.box.left(), layout.status.box.right() + StatusLine::gap - 0.01);
            EXPECT_LE(layout.hint.box.right(), c.width - StatusLine::padding + 0.01);
        }
    }
    // At the default width the set speed is drawn and the hint has room beside it.
    const auto speed = StatusLine::layout({"pause.fill", "40 pt/s", false, PanelTexts::speedHint()}, font, 680, 230);
    EXPECT_EQ(speed.status.lines, QStringList{"40 pt/s"});
    EXPECT_FALSE(speed.hint.lines.isEmpty());
}

} // namespace
} // namespace qc::teleprompter
