#include "PanelFixture.h"

#include "editorui/panels/CaptionFontRows.h"
#include "editorui/panels/ColourWell.h"
#include "editorui/panels/SubtitlesPanel.h"
#include "model/look/SavedCaptionStyle.h"
#include "speech/models/SpeechModels.h"
#include "support/TempDir.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/MenuRow.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace qc::editorui {
namespace {

using test::control;
using test::hasVisible;
using test::showsText;
using Preset = CaptionSettings::Preset;

struct ShownPanel {
    // The remembered look goes to a settings file of the test's own.
    qc::test::TempDir config;
    qc::test::ScopedEnv home{"XDG_CONFIG_HOME", config.path().string()};
    test::PanelEditor editor{test::PanelEditor::small(), false};
    speech::SpeechModels models;
    std::unique_ptr<QWidget> panel;

    ShownPanel()
    {
        if (!editor.model) return;
        panel.reset(makeSubtitlesPanel(editor.model, nullptr, &models));
        panel->resize(300, 1600);
        panel->show();
        panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    editor::EditorModel& m() { return *editor.model; }
    void turnOn()
    {
        QTest::mouseClick(control<QAbstractButton>(*panel, "Show subtitles"), Qt::LeftButton);
    }
    void choose(const QString& tile) { QTest::mouseClick(control<QAbstractButton>(*panel, tile), Qt::LeftButton); }
};

TEST(SubtitlesPanelTest, TheSwitchAndThePresetsChangeTheRecordingAndTheLookIsRemembered)
{
    ShownPanel shown;
    ASSERT_TRUE(shown.panel);
    auto& m = shown.m();
    EXPECT_TRUE(showsText(*shown.panel, "Your narration as captions, a few words at a time. Their words and language "
                                         "come from the Transcript panel."));
    EXPECT_FALSE(hasVisible(*shown.panel, "Classic"));
    shown.turnOn();
    EXPECT_TRUE(m.captions().enabled);
    EXPECT_FALSE(savedCaptionStyle()) << "switching on is no change of the look";

    // The classic look: its tile chosen and no custom rows.
    ASSERT_EQ(m.captions().preset(), Preset::classic);
    EXPECT_TRUE(control<ChoiceTile>(*shown.panel, "Classic")->isSelected());
    EXPECT_FALSE(hasVisible(*shown.panel, "Italic"));

    // Custom shows the rows and changes nothing.
    const CaptionSettings before = m.captions();
    shown.choose("Custom");
    EXPECT_EQ(m.captions(), before);
    EXPECT_TRUE(control<ChoiceTile>(*shown.panel, "Custom")->isSelected());
    EXPECT_TRUE(hasVisible(*shown.panel, "Italic"));
    EXPECT_TRUE(hasVisible(*shown.panel, "Words at a time"));

    // A preset applies its look and hides the rows again; the look is saved for new recordings.
    shown.choose("Bold");
    EXPECT_EQ(m.captions().preset(), Preset::bold);
    EXPECT_FALSE(hasVisible(*shown.panel, "Italic"));
    ASSERT_TRUE(savedCaptionStyle());
    EXPECT_EQ(savedCaptionStyle()->preset(), Preset::bold);
    EXPECT_FALSE(savedCaptionStyle()->enabled);

    // A look of the user's own shows the rows without "Custom" being chosen.
    shown.choose("Custom");
    QTest::mouseClick(control<QAbstractButton>(*shown.panel, "Italic"), Qt::LeftButton);
    EXPECT_TRUE(m.captions().italic);
    EXPECT_TRUE(savedCaptionStyle()->italic);

    // Off and on again: the same values, nothing saved.
    saveCaptionStyle(std::nullopt);
    shown.turnOn();
    EXPECT_FALSE(m.captions().enabled);
    EXPECT_FALSE(hasVisible(*shown.panel, "Placement"));
    shown.turnOn();
    EXPECT_TRUE(m.captions().italic);
    EXPECT_FALSE(savedCaptionStyle());

    // Placement.
    shown.choose("Top");
    EXPECT_EQ(m.captions().position, CaptionSettings::Position::top);
    EXPECT_TRUE(showsText(*shown.panel, "100%"));
}

TEST(SubtitlesPanelTest, BackingAndHighlightRowsAndTheColoursTheyStore)
{
    ShownPanel shown;
    ASSERT_TRUE(shown.panel);
    auto& m = shown.m();
    shown.turnOn();
    shown.choose("Custom");

    using B = CaptionSettings::Backing;
    struct Row {
        B backing;
        const char* shown;
        const char* hidden;
    };
    for (const Row& r : {Row{B::box, "Box", "Outline"}, Row{B::outline, "Outline", "Box"}, Row{B::shadow, nullptr, nullptr}}) {
        CaptionSettings c = m.captions();
        c.backing = r.backing;
        m.setCaptions(c);
        if (r.shown) {
            EXPECT_TRUE(hasVisible<ColourWell>(*shown.panel, r.shown)) << r.shown;
            EXPECT_FALSE(hasVisible<ColourWell>(*shown.panel, r.hidden)) << r.hidden;
        } else {
            EXPECT_FALSE(hasVisible<ColourWell>(*shown.panel, "Box"));
            EXPECT_FALSE(hasVisible<ColourWell>(*shown.panel, "Outline"));
        }
    }

    // The box's opacity is kept as picked; the outline keeps the alpha it had.
    CaptionSettings c = m.captions();
    c.backing = B::box;
    m.setCaptions(c);
    control<ColourWell>(*shown.panel, "Box")->pick(QColor::fromRgbF(0, 0, 0, 0.5f));
    EXPECT_EQ(m.captions().backColor, "#00000080");
    c = m.captions();
    c.backing = B::outline;
    c.backColor = "#0000009E";
    m.setCaptions(c);
    control<ColourWell>(*shown.panel, "Outline")->pick(QColor(255, 0, 0));
    EXPECT_EQ(m.captions().backColor, "#FF00009E");

    // The text colour's well shows the stored colour; a malformed one shows white.
    c = m.captions();
    c.textColor = "#00FF00";
    m.setCaptions(c);
    qc::test::spinEventLoop(0.6); // lets the switches and tiles finish moving
    test::keepScreenshot(*shown.panel, "subtitles");
    auto* text = control<ColourWell>(*shown.panel, "Text");
    const QImage well = text->grab().toImage();
    EXPECT_TRUE(test::near(well.pixelColor(well.width() / 2, well.height() / 2), QColor(0, 255, 0)));

    // The highlight rows follow their switch, and pop keeps its value while hidden.
    c = m.captions();
    c.popWord = true;
    m.setCaptions(c);
    QTest::mouseClick(control<QAbstractButton>(*shown.panel, "Highlight the word being said"), Qt::LeftButton);
    EXPECT_FALSE(hasVisible(*shown.panel, "Highlight"));
    EXPECT_FALSE(hasVisible(*shown.panel, "Pop the word being said"));
    EXPECT_TRUE(m.captions().popWord);
}

TEST(SubtitlesPanelTest, ColourTexts)
{
    struct Case {
        RGBAColor picked;
        bool opacity;
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        {{0, 0, 0, 0.5}, true, "#0000009E", "#00000080"},
        {{1, 0, 0, 1}, false, "#0000009E", "#FF00009E"},
        {{1, 1, 1, 0.2}, false, "#123456", "#FFFFFF"},
        {{0.5, 0.25, 1, 1}, false, "bad", "#8040FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(captionColourText(c.picked, c.opacity, c.stored), c.written) << c.written;
    EXPECT_EQ(captionColour("#zz"), (RGBAColor{1, 1, 1, 1}));
}

// The Italic switch on a family with no slanted face: the subtitles draw upright, and the panel
// says so under the switch until the family has one or Italic is off.
TEST(SubtitlesPanelTest, ItalicOnAFamilyWithoutASlantedFaceIsSaid)
{
    ShownPanel shown;
    ASSERT_TRUE(shown.panel);
    auto& m = shown.m();
    shown.turnOn();
    shown.choose("Custom");
    const QString said = QStringLiteral("DejaVu Math TeX Gyre has no italic face, so the subtitles stay upright. Pick a "
                                        "font that has one.");
    CaptionSettings c = m.captions();
    c.fontName = "DejaVu Math TeX Gyre";
    m.setCaptions(c);
    EXPECT_FALSE(showsText(*shown.panel, said)) << "Italic is off";
    QTest::mouseClick(control<QAbstractButton>(*shown.panel, "Italic"), Qt::LeftButton);
    ASSERT_TRUE(m.captions().italic);
    EXPECT_TRUE(showsText(*shown.panel, said));
    // The switches slide to their new place before the picture.
    QTest::qWait(400);
    test::keepScreenshot(*shown.panel, QStringLiteral("subtitles-italic-upright"));
    c = m.captions();
    c.fontName = "DejaVu Serif";
    m.setCaptions(c);
    EXPECT_FALSE(showsText(*shown.panel, QStringLiteral("has no italic face"))) << "DejaVu Serif has an italic";
    c.fontName.reset();
    c.font = CaptionSettings::Font::sans;
    m.setCaptions(c);
    EXPECT_FALSE(showsText(*shown.panel, QStringLiteral("has no italic face"))) << "Inter has one";
}

TEST(SubtitlesPanelTest, TheFontRowListsTheInstalledFamiliesAndTheWeightRowTheirWeights)
{
    ShownPanel shown;
    ASSERT_TRUE(shown.panel);
    auto& m = shown.m();
    shown.turnOn();
    shown.choose("Custom");

    // Every installed family but the hidden ones, after the built-in four.
    QStringList expected;
    for (const QString& f : QFontDatabase::families())
        if (!f.startsWith('.') && !QFontDatabase::isPrivateFamily(f)) expected << f;
    ASSERT_FALSE(expected.isEmpty());
    CaptionFontRow* fontRow = nullptr;
    for (QWidget* w : shown.panel->findChildren<QWidget*>())
        if (auto* r = dynamic_cast<CaptionFontRow*>(w)) fontRow = r;
    ASSERT_TRUE(fontRow);
    EXPECT_EQ(fontRow->button()->labelText(), QStringLiteral("Rounded"));
    QTest::mouseClick(fontRow->button(), Qt::LeftButton);
    ASSERT_TRUE(fontRow->picker());
    CaptionFontPicker* picker = fontRow->picker();
    EXPECT_EQ(picker->rowTexts(), (QStringList{"Built in", "Rounded", "Sans", "Serif", "Mono", "On this computer"} + expected));
    // Each family's name is drawn in that family, except a symbol font's, which would draw it
    // as symbols; a long name does not widen the list beyond its side.
    bool installed = false;
    for (int i = 0; i < picker->list()->count(); ++i) {
        const QListWidgetItem* item = picker->list()->item(i);
        installed = installed || item->text() == QStringLiteral("On this computer");
        if (!installed || !expected.contains(item->text())) continue;
        const bool symbols = QFontDatabase::writingSystems(item->text()).contains(QFontDatabase::Symbol);
        EXPECT_EQ(item->font().family() == QFont(item->text()).family(), !symbols) << item->text().toStdString();
    }
    EXPECT_EQ(picker->list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // A search: the built-in names holding the whole text, the families holding every word.
    QTest::keyClicks(picker->searchField(), "ser");
    QStringList serif{"Built in", "Serif"};
    const QStringList families = matchingFamilies(expected, "ser");
    if (!families.isEmpty()) serif << "On this computer" << families;
    EXPECT_EQ(picker->rowTexts(), serif);
    picker->searchField()->setText("dejavu mono");
    for (const QString& f : picker->rowTexts().mid(1)) {
        EXPECT_TRUE(f.contains("dejavu", Qt::CaseInsensitive) && f.contains("mono", Qt::CaseInsensitive)) << f.toStdString();
    }
    picker->searchField()->setText("zzzz no such font");
    EXPECT_TRUE(showsText(*picker, QString::fromUtf8("No font matches \u201czzzz no such font\u201d.")));
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_TRUE(fontRow->picker()) << "nothing matched: the list stays";

    // Return takes the first match: a built-in family clears the chosen one.
    picker->searchField()->setText("rou");
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_EQ(m.captions().font, CaptionSettings::Font::rounded);
    EXPECT_FALSE(m.captions().fontName);
    EXPECT_TRUE(qc::test::waitUntil([&] { return !fontRow->picker(); }));

    // A family keeps the built-in one underneath.
    CaptionSettings c = m.captions();
    c.font = CaptionSettings::Font::serif;
    m.setCaptions(c);
    QTest::mouseClick(fontRow->button(), Qt::LeftButton);
    ASSERT_TRUE(fontRow->picker());
    fontRow->picker()->pick(expected.front(), std::nullopt);
    EXPECT_EQ(m.captions().fontName, expected.front().toStdString());
    EXPECT_EQ(m.captions().font, CaptionSettings::Font::serif);
    EXPECT_EQ(fontRow->button()->labelText(), expected.front());

    // Weights: the built-in list names the nearest weight, lighter on a tie.
    EXPECT_EQ(weightLabel(7, weightOptions(std::nullopt)), QStringLiteral("Medium"));
    EXPECT_EQ(weightLabel(std::nullopt, weightOptions(std::nullopt)), QStringLiteral("Default"));
    EXPECT_TRUE(weightOptions(std::string("No Such Family 123")).empty());
    EXPECT_EQ(weightLabel(9, weightOptions(std::string("No Such Family 123"))), QStringLiteral("Default"));
    // A family's own upright faces of normal width, by weight: DejaVu Sans's oblique and
    // condensed faces are not weights of their own.
    EXPECT_EQ(weightOptions(std::string("DejaVu Sans")),
              (std::vector<WeightOption>{{3, QStringLiteral("ExtraLight")}, {5, QStringLiteral("Book")}, {9, QStringLiteral("Bold")}}));
    EXPECT_EQ(weightOptions(std::string("Inter")).front(), (WeightOption{2, QStringLiteral("Thin")}));
    EXPECT_EQ(weightLabel(3, weightOptions(std::string("Inter"))), QStringLiteral("Extra Light"));
    MenuRow* weight = nullptr;
    for (QWidget* w : shown.panel->findChildren<QWidget*>())
        if (auto* r = dynamic_cast<MenuRow*>(w); r && r->button()->accessibleName() == "Weight" && r->isVisibleTo(shown.panel.get()))
            weight = r;
    ASSERT_TRUE(weight);
    std::unique_ptr<QMenu> menu(weight->buildMenu());
    const auto actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front()->text(), QStringLiteral("Default"));
    EXPECT_TRUE(actions.front()->isChecked());
}

TEST(SubtitlesPanelTest, FocusableControlsAreNamed)
{
    ShownPanel shown;
    ASSERT_TRUE(shown.panel);
    shown.turnOn();
    shown.choose("Custom");
    for (QWidget* w : shown.panel->findChildren<QWidget*>())
        if (w->isVisibleTo(shown.panel.get()) && (w->focusPolicy() & Qt::TabFocus))
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}

} // namespace
} // namespace qc::editorui
