#include "editorui/panels/SubtitlesPanel.h"

#include "editorui/model/PercentText.h"
#include "editorui/model/TranscriptFacts.h"
#include "editorui/panels/CaptionFontRows.h"
#include "editorui/panels/ColourWell.h"
#include "editorui/panels/ModelsListener.h"
#include "editorui/panels/PanelParts.h"
#include "model/look/SavedCaptionStyle.h"
#include "render/captions/CaptionFonts.h"
#include "speech/models/SpeechModels.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/panels/PanelSection.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QLabel>

#include <cmath>

namespace qc::editorui {

using editor::EditorModel;
using Preset = CaptionSettings::Preset;

RGBAColor captionColour(const std::string& text)
{
    const auto c = CaptionSettings::color(text);
    if (!c) return RGBAColor{1, 1, 1, 1};
    return RGBAColor{(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

std::string captionColourText(const RGBAColor& picked, bool opacity, const std::string& stored)
{
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::string out = QStringLiteral("#%1%2%3")
                          .arg(byte(picked.r), 2, 16, QLatin1Char('0'))
                          .arg(byte(picked.g), 2, 16, QLatin1Char('0'))
                          .arg(byte(picked.b), 2, 16, QLatin1Char('0'))
                          .toUpper()
                          .toStdString();
    if (opacity)
        out += QStringLiteral("%1").arg(byte(picked.a), 2, 16, QLatin1Char('0')).toUpper().toStdString();
    else if (stored.size() == 9)
        out += stored.substr(7);
    return out;
}

namespace {

// Whether the person chose "Custom": kept with the window's editor model, so it lasts while
// the window shows other panels, and stored nowhere.
constexpr const char* kCustomStyle = "qcCustomCaptionStyle";

bool customStyle(const EditorModel* m) { return m->property(kCustomStyle).toBool(); }
void setCustomStyle(EditorModel* m, bool on) { m->setProperty(kCustomStyle, on); }

Binding<CaptionSettings> captionsOf(EditorModel* m)
{
    return Binding<CaptionSettings>{[m] { return m->captions(); }, [m](const CaptionSettings& c) { m->setCaptions(c); }};
}

template <class T>
Binding<T> captionField(EditorModel* m, T CaptionSettings::*field)
{
    return fieldOf(m, &EditorModel::captions, &EditorModel::setCaptions, field);
}

QWidget* colourRow(EditorModel* m, const QString& label, std::string CaptionSettings::*field, bool opacity)
{
    Binding<RGBAColor> colour{[m, field] { return captionColour(m->captions().*field); },
                              [m, field, opacity](const RGBAColor& picked) {
                                  CaptionSettings c = m->captions();
                                  c.*field = captionColourText(picked, opacity, c.*field);
                                  m->setCaptions(c);
                              }};
    auto* well = new ColourWell(colour, opacity, label);
    auto* row = new BoundColumn(0);
    row->add(labelledRow(label, well), {}, [well] { well->refresh(); });
    return row;
}

bool customShown(const EditorModel* m)
{
    return customStyle(m) || !m->captions().preset();
}

QWidget* styleSection(EditorModel* m, BoundColumn* body)
{
    auto* rows = new BoundColumn(10);
    const std::vector<ChoiceTiles::Item> presets{{QStringLiteral("Classic"), QStringLiteral("text.bubble")},
                                                 {QStringLiteral("Bold"), QStringLiteral("bold")},
                                                 {QStringLiteral("Clean"), QStringLiteral("textformat")},
                                                 {QStringLiteral("One word"), QStringLiteral("1.square")},
                                                 {QStringLiteral("Custom"), QStringLiteral("slider.horizontal.3")}};
    auto* tiles = new ChoiceTiles(
        presets, 2,
        [m](std::size_t i) {
            const std::optional<Preset> chosen = customStyle(m) ? std::nullopt : m->captions().preset();
            return i == 4 ? !chosen : chosen && std::size_t(*chosen) == i;
        },
        [m, body](std::size_t i) {
            if (i == 4) {
                setCustomStyle(m, true);
            } else {
                CaptionSettings c = m->captions();
                c.apply(Preset(i));
                m->setCaptions(c);
                setCustomStyle(m, false);
            }
            body->refresh();
        });
    rows->add(tiles);

    auto* custom = new BoundColumn(10);
    using B = CaptionSettings::Backing;
    custom->add(ChoiceTiles::make<B>(captionField(m, &CaptionSettings::backing),
                                     {{B::box, QStringLiteral("Box"), std::nullopt},
                                      {B::outline, QStringLiteral("Outline"), std::nullopt},
                                      {B::shadow, QStringLiteral("Shadow"), std::nullopt}},
                                     4));
    auto* font = new CaptionFontRow(captionsOf(m));
    custom->add(font, {}, [font] { font->refresh(); });
    // The weights on offer follow the family.
    custom->addRemade([m] { return QString::fromStdString(m->captions().fontName.value_or("")); },
                      [m] { return makeCaptionWeightRow(captionsOf(m)); });
    custom->add(new ToggleRow(QStringLiteral("Italic"), std::nullopt, captionField(m, &CaptionSettings::italic)));
    // Italic on a family with no slanted face draws upright: said under the switch, as a word
    // styled so is marked in the Transcript panel.
    QLabel* upright = plainLabel(QString(), kitFont(11), Theme::text2());
    upright->setWordWrap(true);
    custom->add(upright, [m] { return !render::captions::unshownLook(m->captions()).empty(); }, [m, upright] {
        const QString text = captionFontName(m->captions())
                             + QStringLiteral(" has no italic face, so the subtitles stay upright. Pick a font that has one.");
        upright->setText(text);
        upright->setAccessibleName(text);
    });
    custom->add(new ToggleRow(QStringLiteral("Underline"), std::nullopt, captionField(m, &CaptionSettings::underline)));
    custom->add(new ToggleRow(QStringLiteral("All caps"), std::nullopt, captionField(m, &CaptionSettings::uppercase)));
    custom->add(new ToggleRow(QStringLiteral("Punctuation"), std::nullopt, captionField(m, &CaptionSettings::punctuation)));
    custom->add(colourRow(m, QStringLiteral("Text"), &CaptionSettings::textColor, false));
    custom->addRemade(
        [m] { return m->captions().backing == B::box ? QStringLiteral("Box") : QStringLiteral("Outline"); },
        [m] {
            const bool box = m->captions().backing == B::box;
            return colourRow(m, box ? QStringLiteral("Box") : QStringLiteral("Outline"), &CaptionSettings::backColor, box);
        },
        [m] { return m->captions().backing != B::shadow; });
    Binding<double> words{[m] { return double(m->captions().maxWords); },
                          [m](const double& v) {
                              CaptionSettings c = m->captions();
                              c.maxWords = int(std::lround(v));
                              m->setCaptions(c);
                          }};
    custom->add(new SliderRow(QStringLiteral("Words at a time"), words, 1, 8, 1,
                              [](double v) { return QString::number(int(v)); }, 7));
    custom->add(new ToggleRow(QStringLiteral("Highlight the word being said"), std::nullopt,
                              captionField(m, &CaptionSettings::highlightWords)));
    auto highlighting = [m] { return m->captions().highlightWords; };
    custom->add(colourRow(m, QStringLiteral("Highlight"), &CaptionSettings::highlightColor, false), highlighting);
    custom->add(new ToggleRow(QStringLiteral("Pop the word being said"), std::nullopt,
                              captionField(m, &CaptionSettings::popWord)),
                highlighting);
    rows->add(custom, [m] { return customShown(m); });

    QLabel* note = plainLabel(QStringLiteral("New projects start with this style."), kitFont(11), Theme::text3());
    note->setWordWrap(true);
    rows->add(note);
    return section(QStringLiteral("Style"), std::nullopt, rows);
}

QWidget* subtitlePlacementSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    using P = CaptionSettings::Position;
    rows->add(ChoiceTiles::make<P>(captionField(m, &CaptionSettings::position),
                                   {{P::bottom, QStringLiteral("Bottom"), std::nullopt},
                                    {P::top, QStringLiteral("Top"), std::nullopt}},
                                   4));
    rows->add(new SliderRow(QStringLiteral("Size"), captionField(m, &CaptionSettings::size), 0.6, 1.8, 0.05, percentText, 1.0));
    return section(QStringLiteral("Placement"), std::nullopt, rows);
}

} // namespace

QWidget* makeSubtitlesPanel(std::shared_ptr<EditorModel> editor, QWidget* parent, const speech::SpeechModels* models)
{
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    const speech::SpeechModels* store = models ? models : &speech::SpeechModels::shared();
    auto status = [m, store] { return subtitlesStatus(m->isTranscribing(), store->statusLine(m->spokenLanguage())); };

    // The description follows a transcription or a download in place, so its percent moves
    // neither the switch nor the keyboard on it.
    auto* showRows = new BoundColumn(10);
    showRows->add(new ToggleRow(QStringLiteral("Show subtitles"), std::nullopt, captionField(m, &CaptionSettings::enabled)));
    showRows->refresh();
    auto* shown = new PanelSection(QStringLiteral("Subtitles"), status(), std::nullopt, showRows);
    body->add(shown, {}, [shown, showRows, status] {
        shown->setDescription(status());
        showRows->refresh();
    });

    // The look is remembered for new recordings whenever it changes while the style shows; the
    // look it had when the style came into view is not a change.
    auto watched = std::make_shared<std::optional<CaptionSettings>>();
    auto enabled = [m] { return m->captions().enabled; };
    body->add(styleSection(m, body), enabled, [m, body, watched] {
        const CaptionSettings now = newProjectStyle(m->captions());
        // Changes made while the panel is off screen (an undo, an agent) are followed, not saved.
        if (*watched && **watched != now && body->isVisible()) saveCaptionStyle(now);
        *watched = now;
    });
    auto* forget = new QWidget;
    forget->setFixedHeight(0);
    body->add(forget, {}, [m, watched] {
        if (!m->captions().enabled) watched->reset();
    });
    body->add(subtitlePlacementSection(m), enabled);

    // Model downloads change the status line.
    auto last = std::make_shared<QString>(status());
    onSpeechModelsChange(*store, body, [body, status, last] {
        const QString now = status();
        if (now == *last) return;
        *last = now;
        body->refresh();
    });
    body->refresh();
    return body;
}

} // namespace qc::editorui
