/*
 * Builds the editor panel that lists a still picture's text highlights and sets their colour,
 * timing and zoom. Four section builders each fill a BoundColumn, and makeTextPanel stacks the
 * results in one PanelBody. Controls write their changes to the EditorModel, and callbacks given
 * to the columns read the model again to mark swatches, enable the zoom button and rebuild the
 * list. These callbacks hold the model as a raw pointer, so it has to outlive the widgets.
 */
#include "editorui/panels/TextPanel.h"

#include "editorui/panels/ColourWell.h"
#include "editorui/panels/PanelParts.h"
#include "editorui/panels/ValueTexts.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/LimitedText.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/SymbolButton.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace qc::editorui {

using editor::EditorModel;

// The order matters: matchingSwatch returns an index into this array, and colourSection uses the
// same index to tie a click to a colour and to name the swatch, so preset 0 is announced as
// "Highlight color 1". The array is a function-local static, so the returned reference stays valid
// while the program runs.
const std::array<RGBAColor, 5>& highlightPresets()
{
    static const std::array<RGBAColor, 5> presets{RGBAColor{0.7, 0.84, 1.0, 1.0}, RGBAColor{1.0, 0.92, 0.3, 1.0},
                                                  RGBAColor{0.62, 0.93, 0.58, 1.0}, RGBAColor{1.0, 0.68, 0.84, 1.0},
                                                  RGBAColor{1.0, 0.76, 0.45, 1.0}};
    return presets;
}

// The comparison is exact, with no tolerance; it suits swatch clicks because setColour hands the
// model the preset's own doubles. A colour rounded to 8 bits on the way can miss: 0.7 becomes
// 178/255 or 179/255, about 0.698 or 0.702, and the result is then empty.
std::optional<std::size_t> matchingSwatch(const RGBAColor& c)
{
    const auto& presets = highlightPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].r == c.r && presets[i].g == c.g && presets[i].b == c.b) return i;
    return std::nullopt;
}

// The button's checked state is the record of being chosen: setSelected writes it and paintEvent
// draws from it, so the button has to be checkable. The swatch paints no text, so a screen reader
// depends on the name passed in.
ColourSwatch::ColourSwatch(RGBAColor colour, const QString& name, QWidget* parent)
    : QAbstractButton(parent), colour_(colour)
{
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    trackKeyboardFocus(this);
}

void ColourSwatch::setSelected(bool selected)
{
    if (isChecked() != selected) setChecked(selected);
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, 0);
    // The smaller side sets the diameter, so the swatch stays round in a box that is not square:
    // 30 by 24 gives a 24 wide disc with 3 free on the left and right.
    const double side = std::min(box.width(), box.height());
    QRectF circle(0, 0, side, side);
    circle.moveCenter(box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(shownColour(colour_));
    p.drawEllipse(circle);
    const double width = isChecked() ? 2 : 1;
    p.setPen(QPen(isChecked() ? QColor(Qt::white) : Theme::stroke(), width));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the pen width to keep the ring
    // within the disc: on a 24 wide disc the 2 wide ring follows a 22 wide circle.
    p.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    if (showsFocusRing(this)) paintFocusRing(p, Shape::capsule(), circle);
}

namespace {

// The model takes the settings as a whole, so the current ones are read first and one member
// replaced; starting from a fresh HighlightSettings would reset the timing values too.
void setColour(EditorModel* m, const RGBAColor& colour)
{
    HighlightSettings s = m->highlightSettings();
    s.color = colour;
    m->setHighlightSettings(std::move(s));
}

// One line of the list: its number on the highlight colour, its words (at most three lines;
// empty while the recording has no picture text) and a remove button.
QWidget* highlightRow(EditorModel* m, std::size_t index, const TextHighlight& highlight)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QFont numberFont = kitFont(11, QFont::DemiBold);
    QLabel* number = plainLabel(QString::number(index + 1), numberFont, Qt::black);
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(20, 20);
    // The colour is read once, while the row is built. A later change reaches the badge only
    // through a rebuild of the list, which is why the colour is part of the key in
    // highlightsSection.
    const QColor colour = shownColour(m->highlightSettings().color);
    // The factor 0.9 leaves even an opaque colour slightly see-through: alpha 1 gives 0.9 and
    // alpha 0.5 gives 0.45. The radius of 10 is half the fixed size of 20, which makes the badge a
    // circle.
    number->setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, %4); border-radius: 10px;")
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue())
                              .arg(colour.alphaF() * 0.9));
    line->addWidget(number, 0, Qt::AlignTop);
    const QString words = m->imageText() ? QString::fromStdString(m->imageText()->string(highlight.first, highlight.last))
                                         : QString();
    auto* text = new LimitedText(words, kitFont(12), Theme::text1(), 3);
    text->setAccessibleName(QStringLiteral("Highlight %1").arg(index + 1));
    line->addWidget(text, 1, Qt::AlignTop);
    auto* remove = new SymbolButton(QStringLiteral("xmark"), 11, QFont::Medium, Theme::text2());
    remove->setFocusPolicy(Qt::StrongFocus);
    remove->setAccessibleName(QStringLiteral("Remove this highlight"));
    remove->setToolTip(plainToolTip(QStringLiteral("Remove this highlight")));
    // The handler captures the highlight's id, not its index, and looks it up in the list as it is
    // at the click, so it removes the right one even if positions have shifted. An id no longer in
    // the list removes nothing.
    QObject::connect(remove, &QAbstractButton::clicked, remove, [m, id = highlight.id] {
        auto list = m->highlights();
        std::erase_if(list, [&](const TextHighlight& h) { return h.id == id; });
        m->setHighlights(std::move(list));
    });
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

// The word count only chooses the explanatory text; whether the list and Remove All have anything
// to act on is asked of the model through the callbacks.
QWidget* highlightsSection(EditorModel* m, int words)
{
    auto* rows = new BoundColumn(10);
    // The list is made anew when it or the colour of its numbers changes.
    rows->addRemade(
        [m] {
            // The key joins the colour with the ids in list order, so adding, removing or
            // reordering highlights changes it. Anything else a row comes to show at build time
            // must be added here, or the row would go stale.
            QString key = QString::fromStdString(m->highlightSettings().color.toJson().dump());
            for (const auto& h : m->highlights()) key += QString::fromStdString(h.id.string());
            return key;
        },
        [m] {
            auto* list = new QWidget;
            auto* column = new QVBoxLayout(list);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
            const auto highlights = m->highlights();
            for (std::size_t i = 0; i < highlights.size(); ++i) column->addWidget(highlightRow(m, i, highlights[i]));
            return list;
        },
        [m] { return !m->highlights().empty(); });
    auto* removeAll = panelButton(QStringLiteral("Remove All"), true);
    QObject::connect(removeAll, &QAbstractButton::clicked, removeAll, [m] { m->setHighlights({}); });
    rows->add(removeAll, [m] { return !m->highlights().empty(); });
    return section(QStringLiteral("Highlights"),
                   words != 0 ? QStringLiteral("Drag over text in the preview to highlight it (click a word for just that "
                                               "word). The cursor selects each part in reading order. While this panel "
                                               "is open, the preview shows the whole image.")
                              : QStringLiteral("No text was found in this image."),
                   rows);
}

QWidget* colourSection(EditorModel* m)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    std::vector<ColourSwatch*> swatches;
    for (std::size_t i = 0; i < highlightPresets().size(); ++i) {
        auto* swatch = new ColourSwatch(highlightPresets()[i], QStringLiteral("Highlight color %1").arg(i + 1));
        swatches.push_back(swatch);
        line->addWidget(swatch);
        // A checkable button flips its own state before it emits clicked, so clicking the swatch
        // already chosen would uncheck it. Setting the state from the model's colour afterwards
        // puts the ring back.
        QObject::connect(swatch, &QAbstractButton::clicked, swatch, [m, i, swatch] {
            setColour(m, highlightPresets()[i]);
            swatch->setSelected(matchingSwatch(m->highlightSettings().color) == i);
        });
    }
    line->addStretch(1);
    auto* well = new ColourWell(fieldOf(m, &EditorModel::highlightSettings, &EditorModel::setHighlightSettings,
                                        &HighlightSettings::color),
                                true, QStringLiteral("Highlight color"));
    line->addWidget(well);
    auto* rows = new BoundColumn(10);
    // The swatches are not an exclusive group; this callback clears the ones no longer chosen.
    // With a colour from the well that matches no preset, `chosen` is empty, which equals no
    // index, so every swatch is cleared.
    rows->add(row, {}, [m, swatches, well] {
        const auto chosen = matchingSwatch(m->highlightSettings().color);
        for (std::size_t i = 0; i < swatches.size(); ++i) swatches[i]->setSelected(chosen == i);
        well->refresh();
    });
    return section(QStringLiteral("Color"), QStringLiteral("Blended under the text like a selection: dark text stays dark."),
                   rows);
}

QWidget* timingSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    // Binds a slider to one member of the settings, named by a member pointer, so the five rows
    // share a single getter and setter pair.
    auto field = [m](double HighlightSettings::*f) {
        return fieldOf(m, &EditorModel::highlightSettings, &EditorModel::setHighlightSettings, f);
    };
    rows->add(new SliderRow(QStringLiteral("Pause at start"), field(&HighlightSettings::startPause), 0, 4, 0.1, tenthsText, 1.0));
    // Move time and selection speed have low ends above zero, 0.2 and 5, whereas the three pauses
    // may go down to 0.
    rows->add(new SliderRow(QStringLiteral("Move time"), field(&HighlightSettings::moveTime), 0.2, 2, 0.05, hundredthsText, 0.8));
    rows->add(new SliderRow(QStringLiteral("Selection speed"), field(&HighlightSettings::selectSpeed), 5, 100, 1,
                            charsPerSecondText, 30));
    rows->add(new SliderRow(QStringLiteral("Pause after each"), field(&HighlightSettings::pauseAfter), 0, 3, 0.1, tenthsText, 0.6));
    rows->add(new SliderRow(QStringLiteral("Pause at end"), field(&HighlightSettings::endPause), 0, 5, 0.1, tenthsText, 1.5));
    return section(QStringLiteral("Timing"), QStringLiteral("The video's length follows the highlights and these settings."),
                   rows);
}

QWidget* zoomSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    auto* zoom = panelButton(QStringLiteral("Zoom on Each Highlight"));
    zoom->setAccessibleDescription(QStringLiteral("Replaces the zoom blocks with one around each highlight."));
    QObject::connect(zoom, &QAbstractButton::clicked, zoom, [m] { m->zoomOnHighlights(); });
    // Without highlights there is nothing to put a zoom block around, so the button follows the
    // model's list.
    rows->add(zoom, {}, [m, zoom] { zoom->setEnabled(!m->highlights().empty()); });
    return section(QStringLiteral("Zoom"),
                   QStringLiteral("One zoom block around each highlight, following the cursor. Edit them on the timeline "
                                  "like any zoom."),
                   rows);
}

} // namespace

// The shared pointer is copied into the body, not moved, because the raw pointer for the sections
// is taken from it on the next line.
QWidget* makeTextPanel(std::shared_ptr<EditorModel> editor, int words, QWidget* parent)
{
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    body->add(highlightsSection(m, words));
    body->add(colourSection(m));
    body->add(timingSection(m));
    body->add(zoomSection(m));
    // Comes after all four sections are added, so that their callbacks take part in this first
    // refresh and the controls start out matching the model.
    body->refresh();
    return body;
}

} // namespace qc::editorui
