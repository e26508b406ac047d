#include "BarFixture.h"

#include "ui-kit/common/PlainText.h"

#include "capturebar/views/ErrorIndicator.h"
#include "capturebar/views/IdleBar.h"
#include "capturebar/views/InputToggles.h"
#include "capturebar/views/ProductMenu.h"
#include "capturebar/views/RecSlot.h"
#include "capturebar/views/RecordButtons.h"
#include "capturebar/views/RoundButton.h"
#include "capturebar/views/SourceSwitch.h"
#include "capturebar/views/TeleprompterButton.h"
#include "ui-kit/theme/Theme.h"
#include "session/model/CaptureSettings.h"

#include <QApplication>
#include <QLabel>
#include <QEnterEvent>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QPlainTextEdit>


namespace qc::test {

namespace {

// Compares red, green and blue one by one and ignores alpha. With the default tolerance of 40,
// white matches (215, 215, 215) but not (214, 255, 255), since a single channel out of range is
// enough to fail.
bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Separators become "-", so a comparison also pins where the groups of a menu begin and end.
// Disabled entries are listed like the others; whether they can be chosen has to be checked on the
// action.
QStringList titles(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? "-" : action->text());
    return out;
}

} // namespace

using IdleBarTest = BarFixture;

TEST_F(IdleBarTest, ShowsItsControlsAndDrawsTheRecordDotAndTheLitToggle)
{
    auto& idle = *captureBar().idleBar();
    EXPECT_TRUE(idle.isVisible());
    EXPECT_TRUE(model().captureBarVisible());
    EXPECT_FALSE(idle.errorIndicator()->isVisible());
    EXPECT_EQ(idle.recordButton()->toolTip(), plainToolTip("Start recording (Ctrl+Return)"));
    // System audio is on by default, the microphone off.
    EXPECT_TRUE(idle.inputs()->systemAudio()->isChecked());
    EXPECT_EQ(idle.inputs()->systemAudio()->toolTip(), plainToolTip("System audio: on"));
    EXPECT_FALSE(idle.inputs()->microphone()->isChecked());

    const QImage shot = screenshot(captureBar(), "idle-bar");
    // The picture is in device pixels and widget positions are not: at a ratio of 2 the point (10,
    // 5) is read at pixel (20, 10).
    const qreal scale = shot.devicePixelRatio();
    auto pixel = [&](QWidget* widget, QPointF at) {
        // toPoint() rounds before the scaling, so the 0.6 used for the rings below means row 1 of
        // the widget, not row 0.
        const QPoint p = widget->mapTo(&captureBar(), at.toPoint());
        return shot.pixelColor(int(p.x() * scale), int(p.y() * scale));
    };
    bar::RecordButton* rec = idle.recordButton();
    EXPECT_TRUE(near(pixel(rec, QPointF(20.5, rec->height() / 2.0)), Qt::white)) << "the record dot";
    EXPECT_TRUE(near(pixel(rec, QPointF(rec->width() - 6, rec->height() / 2.0)), Theme::record(), 60))
        << "the record capsule";
    bar::RoundButton* audio = idle.inputs()->systemAudio();
    const QColor ring = pixel(audio, QPointF(audio->width() / 2.0, 0.6));
    const QColor offRing = pixel(idle.inputs()->microphone(), QPointF(17, 0.6));
    // Compares the two toggles with each other instead of with a fixed colour. Red is left out of
    // the sum, so only more blue and green together count as the accent.
    EXPECT_GT(ring.blue() + ring.green(), offRing.blue() + offRing.green()) << "the accent ring of a lit toggle";
}

TEST_F(IdleBarTest, ErrorIndicatorShowsTheWholeSentenceOnHover)
{
    captureBar();
    // A short sentence and the long one a link's take gets when its folder cannot be made: the
    // panel is as tall as its wrapped lines, the first and the last included.
    const std::string sentences[] = {
        "The display went away while the take was starting. Connect it again, or pick another display, then press "
        "Rec once more.",
        "The folder \u201cDemo\u201d couldn't be created in \u201c/tmp/qc-test-3f2a9c/Takes\u201d: Not a directory. Check "
        "that you may write there, or pick another Recordings folder in Settings \u25b8 Recordings.",
    };
    for (const std::string& sentence : sentences) {
        SCOPED_TRACE(sentence);
        // On the second pass the indicator is already showing, so this also checks that a new
        // sentence replaces the old one.
        model().setError(sentence);
        auto* indicator = captureBar().idleBar()->errorIndicator();
        ASSERT_TRUE(indicator->isVisible());
        EXPECT_EQ(indicator->accessibleName(), QString::fromStdString("Warning: " + sentence));
        // Sent by hand, so the popover opens wherever the real pointer is. No leave event follows,
        // which is why the click further down still counts as one made while hovering.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(indicator, &enter);
        ASSERT_TRUE(indicator->showsError());
        QWidget* popover = indicator->popover();
        // The bar takes the sentence in again as it refreshes.
        QApplication::processEvents();
        // The width is the same for both sentences; only the height may grow with the text.
        EXPECT_EQ(popover->width(), 280);
        auto* text = popover->findChild<QLabel*>();
        ASSERT_TRUE(text);
        // heightForWidth() is the height the label needs once wrapped at its present width, so
        // anything less would hide part of a line.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "lines of the sentence are cut off";
        // Keeps the check above meaningful: a sentence that fitted on one line would pass it
        // without any wrapping.
        EXPECT_GE(text->heightForWidth(text->width()), 2 * text->fontMetrics().lineSpacing()) << "the sentence wraps";
        EXPECT_TRUE(popover->rect().contains(text->geometry()));
        // The first sentence has 119 characters and takes the short name, the second has more than
        // 130, so the two pictures get different names.
        screenshot(*popover, sentence.size() > 130 ? "error-popover-long" : "error-popover");
        indicator->click(); // a click while hovering closes it
        EXPECT_FALSE(indicator->showsError());
    }
    model().setError(std::nullopt);
    EXPECT_FALSE(captureBar().idleBar()->errorIndicator()->isVisible());
}

TEST_F(IdleBarTest, RecordButtonStartsATakeAndTheSlotBlocksItWhileTheModelDownloads)
{
    auto& idle = *captureBar().idleBar();
    teleprompter.setEnabled(true);
    teleprompter.setVoiceModel(bar::VoiceModelDownloading{bar::PrompterLanguage::english, 0.42});
    ASSERT_FALSE(idle.recSlot()->showsRecordButton());
    EXPECT_EQ(idle.recSlot()->pill()->text(), QString::fromUtf8("Downloading model\u2026 42%"));
    screenshot(*idle.recSlot(), "download-pill");
    // Called directly because the pill has taken the record button's place. The take must be
    // refused by startTake() itself, not merely by there being no button to press.
    idle.startTake();
    EXPECT_TRUE(model().phase().is(AppModel::Phase::Kind::idle)) << "no take while the model downloads";

    teleprompter.setVoiceModel(bar::VoiceModelFailed{bar::PrompterLanguage::english, "Offline."});
    auto* pill = idle.recSlot()->pill();
    EXPECT_EQ(pill->text(), "Check Again");
    EXPECT_EQ(pill->accessibleName(), "Check again for the speech model");
    // The button's name stays short and says what a press does; the reason for the failure is
    // carried by the description.
    EXPECT_TRUE(pill->accessibleDescription().contains("isn't installed: Offline.")) << pill->accessibleDescription().toStdString();
    screenshot(*idle.recSlot(), "check-again-pill");
    pill->click();
    EXPECT_EQ(teleprompter.prepared, 1);

    // The voice model is still in its failed state here. Switching the teleprompter off is enough
    // to bring the record button back.
    teleprompter.setEnabled(false);
    ASSERT_TRUE(idle.recSlot()->showsRecordButton());
    idle.recordButton()->click();
    // The take starts over several turns of the event loop, so the phase is polled rather than
    // read after the click.
    EXPECT_TRUE(waitUntil([&] { return model().phase().is(AppModel::Phase::Kind::recording); }, 10000));
}

TEST_F(IdleBarTest, TeleprompterButtonAndPopover)
{
    auto* button = captureBar().idleBar()->teleprompterButton();
    // A left click does two things, turning the teleprompter on and opening its popover, and the
    // second click undoes both.
    button->click();
    EXPECT_TRUE(teleprompter.enabled());
    ASSERT_TRUE(button->editing());
    EXPECT_EQ(button->toolTip(), plainToolTip("Teleprompter: on (right-click for the script)"));
    auto* editor = button->popover()->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    screenshot(*button->popover(), "teleprompter-popover");
    button->click();
    EXPECT_FALSE(teleprompter.enabled());
    EXPECT_FALSE(button->editing());

    // A right-click opens the script alone; the first character turns the teleprompter on.
    emit button->rightClicked();
    ASSERT_TRUE(button->editing());
    EXPECT_FALSE(teleprompter.enabled());
    // Looked up again because the popover was closed in between, and the earlier pointer need not
    // belong to the one that is open now.
    editor = button->popover()->findChild<QPlainTextEdit*>();
    editor->insertPlainText("H");
    EXPECT_TRUE(teleprompter.enabled());
    EXPECT_EQ(teleprompter.script(), "H");
    EXPECT_TRUE(button->isChecked());
}

TEST_F(IdleBarTest, MenusFollowTheSession)
{
    auto& idle = *captureBar().idleBar();
    // Built with no parent, so nothing in Qt's object tree deletes the menu; the unique_ptr owns
    // it.
    std::unique_ptr<QMenu> windows(idle.sourceSwitch()->buildWindowMenu(nullptr));
    const QStringList empty = titles(windows.get());
    EXPECT_EQ(empty.mid(0, 3), (QStringList{QString::fromUtf8("Click a Window on Screen\u2026"), "-", "No windows"}));
    EXPECT_EQ(empty.mid(3, 3), (QStringList{"-", "Refresh List", "-"}));
    EXPECT_EQ(empty.last(), "Resize Window");
    EXPECT_FALSE(windows->actions().last()->isEnabled());

    // Before any area is drawn the exact sizes that fit the main display (1920x1080) are offered.
    model().refreshDisplays();
    ASSERT_FALSE(model().region());
    std::unique_ptr<QMenu> area(idle.sourceSwitch()->buildAreaMenu(nullptr));
    std::map<QString, bool> sizes;
    // The multiplication sign between width and height tells the size entries from the rest of the
    // menu.
    for (QAction* action : area->actions())
        if (action->text().contains(QChar(0x00D7)))
            sizes[action->text()] = action->isEnabled();
    ASSERT_FALSE(sizes.empty()) << titles(area.get()).join(", ").toStdString();
    int offered = 0;
    // Each bool adds 0 or 1. With three sizes of which two are enabled, offered is 2, which passes
    // both checks below; all enabled or all disabled fails one of them.
    for (const auto& [title, enabled] : sizes)
        offered += enabled;
    EXPECT_GT(offered, 0) << titles(area.get()).join(", ").toStdString();
    EXPECT_LT(offered, int(sizes.size())) << "sizes beyond the display stay off";

    std::unique_ptr<QMenu> product(idle.productMenu()->buildMenu(nullptr));
    const QStringList items = titles(product.get());
    EXPECT_FALSE(items.contains("Recent"));
    EXPECT_EQ(items.mid(0, 3), (QStringList{QString::fromUtf8("Settings\u2026"), "-", QString::fromUtf8("Open\u2026")}));
    QMenu* countdown = nullptr;
    // The last entry with a submenu wins, so the checks on the countdown depend on no other
    // submenu coming after it.
    for (QAction* action : product->actions())
        if (action->menu())
            countdown = action->menu();
    ASSERT_NE(countdown, nullptr);
    ASSERT_EQ(countdown->actions().size(), 3);
    EXPECT_TRUE(countdown->actions()[0]->isChecked()) << "never written reads as Off";
    countdown->actions()[2]->trigger();
    EXPECT_EQ(SettingsStore::application().get(capture_settings::countdownSeconds), 5);

    // Quitting is allowed only while idle.
    for (QAction* action : product->actions())
        if (action->text() == "Quit Quellcast") {
            EXPECT_TRUE(action->isEnabled());
            action->trigger();
        }
    EXPECT_EQ(quits, 1);
}

TEST_F(IdleBarTest, AMicrophoneThatStaysSilentShowsItsBadge)
{
    auto& inputs = *captureBar().idleBar()->inputs();
    inputs.microphone()->click();
    ASSERT_TRUE(model().recordMicrophone());
    // Both warnings are raised, but only the microphone is being recorded, so only its badge may
    // appear.
    levels.set(std::vector<double>(12, 0.0), true, true);
    auto* badge = inputs.microphone()->findChild<bar::WarningBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisibleTo(inputs.microphone()));
    EXPECT_TRUE(badge->accessibleName().startsWith("Warning: No sound yet from System Default"));
    // The camera is off: a black picture raises nothing.
    EXPECT_FALSE(inputs.camera()->findChild<bar::WarningBadge*>()->isVisibleTo(inputs.camera()));
}

// A popover taller than the room above the bar and the room below it (a large scale on a small
// screen) is kept inside the screen rather than running off its bottom edge.
TEST_F(IdleBarTest, TeleprompterPopoverStaysOnTheScreen)
{
    auto& bar = captureBar();
    ASSERT_TRUE(waitUntil([&] { return bar.isVisible(); }, 5000));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Near the top, in the middle and at the bottom. On an area of rows 0 to 1079 with a bar 60
    // high the tops are 40, 509 and 1019.
    for (const int top : {area.top() + 40, area.center().y() - bar.height() / 2, area.bottom() - bar.height()}) {
        SCOPED_TRACE(top);
        bar.move(area.left() + 20, top);
        auto* button = bar.idleBar()->teleprompterButton();
        button->setEditing(true);
        ASSERT_NE(button->popover(), nullptr);
        const QRect popover = button->popover()->frameGeometry();
        EXPECT_TRUE(area.contains(popover)) << popover.y() << "+" << popover.height() << " in " << area.height();
        // Closed before the bar moves on, so that each position opens and places the popover
        // afresh.
        button->setEditing(false);
    }
}

// The help a sighted user reads on hover is what a screen reader says, and the bar keeps its
// middle when a warning sign widens it.
TEST_F(IdleBarTest, HelpDescribesControlsAndTheBarKeepsItsMiddle)
{
    auto& bar = captureBar();
    ASSERT_TRUE(waitUntil([&] { return bar.isVisible(); }, 5000));
    // Without this attribute Qt shows tool tips only in an active window, and the bar's help would
    // be missing while another window has the focus.
    EXPECT_TRUE(bar.testAttribute(Qt::WA_AlwaysShowToolTips));
    auto* button = bar.idleBar()->teleprompterButton();
    EXPECT_EQ(button->accessibleDescription(), "Teleprompter: off (right-click for the script)");
    teleprompter.setEnabled(true);
    EXPECT_EQ(button->accessibleDescription(), "Teleprompter: on (right-click for the script)");

    // Measured before the error is set, as the sign then widens the bar.
    const int middle = bar.frameGeometry().center().x();
    const int bottom = bar.frameGeometry().bottom();
    model().setError("The window could not be resized.");
    ASSERT_TRUE(waitUntil([&] { return bar.idleBar()->errorIndicator()->isVisible(); }, 5000));
    // Moving a window goes through the window system, so the position is polled. A growth of 25
    // pixels cannot be split evenly between left and right, hence the one pixel allowed.
    ASSERT_TRUE(waitUntil([&] { return std::abs(bar.frameGeometry().center().x() - middle) <= 1; }, 5000))
        << bar.frameGeometry().center().x() << " vs " << middle;
    EXPECT_EQ(bar.frameGeometry().bottom(), bottom);
}

} // namespace qc::test
