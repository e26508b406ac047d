/*
 * Builds the canvas side panel, from output size to background, as bound rows over the editor
 * model, and draws the gradient swatches used in it. Most rows edit one field of CanvasSettings
 * through a binding; the motion blur rows edit CursorSettings instead. The swatches and the colour
 * well aren't among the types that refreshKitWidget knows, so they are brought up to date by
 * callbacks given to their columns. Rows that don't apply to the current choice are hidden, and
 * their values stay in the model for when they apply again.
 */
#include "editorui/panels/CanvasPanel.h"

#include "editorui/panels/ColourWell.h"
#include "editorui/panels/PanelParts.h"
#include "editorui/panels/ValueTexts.h"
#include "ui-kit/access/ControlAccessible.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qc::editorui {

using editor::EditorModel;

namespace {

// A swatch is one choice of the grid's group, as screen readers hear it: a radio button,
// checked and selected while chosen.
QAccessibleInterface* swatchFactory(const QString&, QObject* object)
{
    // Qt offers the factory objects of many kinds, so it must answer null for whatever isn't a
    // swatch. The widget test comes first because the static_cast is valid only for widgets.
    auto* swatch = object && object->isWidgetType() ? dynamic_cast<GradientSwatch*>(static_cast<QWidget*>(object)) : nullptr;
    if (!swatch) return nullptr;
    const auto chosen = [swatch] { return std::optional<bool>(swatch->isChecked()); };
    return new ControlAccessible(swatch, {QAccessible::RadioButton, {}, {}, chosen, [swatch] { swatch->click(); }, chosen});
}

} // namespace

GradientSwatch::GradientSwatch(int index, QWidget* parent) : QAbstractButton(parent), index_(index)
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first swatch and not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(swatchFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // at() throws for an index outside the presets; a negative one turns into a huge unsigned
    // number and throws too.
    const auto& preset = CanvasSettings::gradientPresets().at(std::size_t(index));
    // Named by its colours ("Violet gradient"), as the presets name them, not by its place.
    QString colours = QString::fromUtf8(preset.name.data(), int(preset.name.size()));
    // The guard keeps an empty name from being indexed. A preset named "violet" becomes "Violet
    // gradient".
    if (!colours.isEmpty()) colours[0] = colours[0].toUpper();
    setAccessibleName(colours + QStringLiteral(" gradient"));
    trackKeyboardFocus(this);
}

void GradientSwatch::setSelected(bool selected)
{
    // Screen readers are told only when a swatch goes from unselected to selected, so repeated
    // refreshes with the same choice stay silent.
    if (isChecked() != selected) {
        setChecked(selected);
        if (selected) notifySelected(this);
    }
    update();
}

// The inverse of the 1.4 : 1 shape: a width of 140 gives 100, and 100 gives 71.
int GradientSwatch::heightForWidth(int width) const { return int(std::round(width / 1.4)); }

void GradientSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The face keeps its 1.4 : 1 shape inside whatever cell it is given.
    QRectF face(rect());
    // Whichever side is too long gets cut. A 200 by 100 cell is too wide (200 / 1.4 is about 143),
    // so the face becomes 140 by 100; a 100 by 100 cell gives a face about 71 high. It is then
    // centred in the cell.
    if (face.width() / 1.4 > face.height())
        face.setWidth(face.height() * 1.4);
    else
        face.setHeight(face.width() / 1.4);
    face.moveCenter(QRectF(rect()).center());
    const auto& preset = CanvasSettings::gradientPresets().at(std::size_t(index_));
    QLinearGradient fill(face.topLeft(), face.bottomRight());
    fill.setColorAt(0, shownColour(preset.first));
    fill.setColorAt(1, shownColour(preset.second));
    QPainterPath shape;
    shape.addRoundedRect(face, 8, 8);
    p.fillPath(shape, fill);
    const double width = isChecked() ? 2 : 1;
    // A pen draws half its width on either side of the path, so the ring moves in by that half to
    // stay within the face. The radius shrinks equally: a chosen swatch has a 2 wide line, inset
    // 1, radius 7; the others have 1, 0.5 and 7.5. The outer edge keeps the face's radius of 8.
    const QRectF ring = face.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.setPen(QPen(isChecked() ? QColor(Qt::white) : Theme::stroke(), width));
    p.drawRoundedRect(ring, 8 - width / 2, 8 - width / 2);
    if (showsFocusRing(this)) paintFocusRing(p, Shape::rounded(8), face);
}

namespace {

QWidget* sizeSection(PanelBody* body, EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    QLabel* description = noteLabel({});
    rows->add(description, {}, [m, description] {
        // Worked out on each refresh from both the canvas and the video size, so the text also
        // follows edits to the custom width and height.
        const PixelSize frame = outputFrame(m->canvas(), m->videoSize());
        description->setText(sizeDescription(frame.width, frame.height));
    });
    using S = CanvasSettings::Size;
    rows->add(ChoiceTiles::make<S>(fieldOf(m, &EditorModel::canvas, &EditorModel::setCanvas, &CanvasSettings::size),
                                   {{S::original, "Original", "rectangle.dashed"},
                                    {S::hd1080, "1080p", "rectangle"},
                                    {S::uhd4k, "4K", "rectangle"},
                                    {S::vertical, "Vertical", "rectangle.portrait"},
                                    {S::square, "Square", "square"},
                                    {S::custom, "Custom", "slider.horizontal.3"}},
                                   3));
    // A plain widget, not a kit row: refreshKitWidget finds the two pixel fields by walking its
    // children, and skips the one that has the keyboard focus.
    auto* custom = new QWidget;
    auto* line = new QHBoxLayout(custom);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new PixelField(fieldOf(m, &EditorModel::canvas, &EditorModel::setCanvas, &CanvasSettings::customWidth),
                                   QStringLiteral("Width in pixels")));
    line->addWidget(plainLabel(QStringLiteral("\u00d7"), kitFont(12.5), Theme::text2()));
    line->addWidget(new PixelField(fieldOf(m, &EditorModel::canvas, &EditorModel::setCanvas, &CanvasSettings::customHeight),
                                   QStringLiteral("Height in pixels")));
    line->addWidget(plainLabel(QStringLiteral("px"), kitFont(12.5), Theme::text2()));
    line->addStretch(1);
    // Hiding the fields leaves customWidth and customHeight as they are, so returning to Custom
    // brings back the earlier numbers.
    rows->add(custom, [m] { return m->canvas().size == S::custom; });
    (void)body;
    return section(QStringLiteral("Size"), std::nullopt, rows);
}

QWidget* frameRateSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    // Each tile's value is the frame rate itself, stored as a plain int, so a new rate needs only
    // another entry here.
    rows->add(ChoiceTiles::make<int>(fieldOf(m, &EditorModel::canvas, &EditorModel::setCanvas, &CanvasSettings::frameRate),
                                     {{24, "24", {}}, {25, "25", {}}, {30, "30", {}}, {50, "50", {}}, {60, "60", {}}}, 5));
    return section(QStringLiteral("Frame rate"),
                   QStringLiteral("Frames per second of the preview and the export. Motion blur follows it: 24 fps "
                                  "gets the longer, film-like blur."),
                   rows);
}

QWidget* motionBlurSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    // Both rows of this section write the cursor settings and not the canvas, although the blur
    // applies to the zoom camera as well.
    rows->add(new ToggleRow(QStringLiteral("Motion blur"), std::nullopt,
                            fieldOf(m, &EditorModel::settings, &EditorModel::setSettings, &CursorSettings::motionBlur)));
    using A = ShutterAngle;
    rows->add(MenuRow::make<A>(QStringLiteral("Shutter"),
                               fieldOf(m, &EditorModel::settings, &EditorModel::setSettings, &CursorSettings::shutterAngle),
                               {A::deg45, A::deg90, A::deg180, A::deg360, A::deg720},
                               [](const A& a) { return QString::fromStdString(label(a)); }),
              [m] { return m->settings().motionBlur; });
    return section(QStringLiteral("Motion blur"),
                   QStringLiteral("Blurs the cursor and the zoom camera while they move. Off: every frame is sharp."), rows);
}

QWidget* layoutSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    auto field = [m](double CanvasSettings::*f) { return fieldOf(m, &EditorModel::canvas, &EditorModel::setCanvas, f); };
    rows->add(new SliderRow(QStringLiteral("Padding"), field(&CanvasSettings::padding), 0, 0.25, std::nullopt, paddingText, 0));
    rows->add(new SliderRow(QStringLiteral("Zoom"), field(&CanvasSettings::zoom), 1, 3, 0.05, zoomText, 1));
    // At exactly 1, the slider's lower end, the position rows are hidden; from the first step
    // above it they appear. The focus values are not reset when zoom goes back to 1.
    auto zoomed = [m] { return m->canvas().zoom > 1; };
    rows->add(new SliderRow(QStringLiteral("Position \u2194"), field(&CanvasSettings::focusX), 0, 1, 0.01, percentText, 0.5),
              zoomed);
    rows->add(new SliderRow(QStringLiteral("Position \u2195"), field(&CanvasSettings::focusY), 0, 1, 0.01, percentText, 0.5),
              zoomed);
    rows->add(new SliderRow(QStringLiteral("Rounded corners"), field(&CanvasSettings::cornerRadius), 0, 48, 1, pixelText, 0));
    rows->add(new SliderRow(QStringLiteral("Shadow"), field(&CanvasSettings::shadow), 0, 1, std::nullopt, percentText, 0.6));
    return section(QStringLiteral("Layout"),
                   QStringLiteral("The recording is fitted in the frame and centred. Padding shows more background "
                                  "around it; zoom makes it bigger, cropping what goes past the frame (a wide "
                                  "recording filling a vertical frame)."),
                   rows);
}

QWidget* gradientGrid(EditorModel* m)
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    std::vector<GradientSwatch*> swatches;
    for (int i = 0; i < int(CanvasSettings::gradientPresets().size()); ++i) {
        auto* swatch = new GradientSwatch(i);
        // Must come before the connect below, because the handler copies the list as it stands.
        // The handler of swatch i thus knows swatches 0 to i, itself included; the ones after it
        // are marked by the column's refresh callback.
        swatches.push_back(swatch);
        // Four to a row: preset 5 lands in row 1, column 1, counting from 0.
        layout->addWidget(swatch, i / 4, i % 4);
        QObject::connect(swatch, &QAbstractButton::clicked, swatch, [m, i, swatches] {
            // The button is checkable, so a click has already flipped its mark when this runs. If
            // preset 2 is chosen and clicked again, it arrives here unchecked, the model keeps 2,
            // and the loop below marks it again. The loop reads the index back from the model, so
            // the marks show what the model holds.
            CanvasSettings c = m->canvas();
            c.gradient = i;
            m->setCanvas(c);
            // A press on the swatch already chosen changes nothing, yet must leave it marked.
            for (std::size_t j = 0; j < swatches.size(); ++j) swatches[j]->setSelected(int(j) == m->canvas().gradient);
        });
    }
    // Equal stretch makes the four columns share spare width evenly.
    for (int c = 0; c < 4; ++c) layout->setColumnMinimumWidth(c, 10), layout->setColumnStretch(c, 1);
    auto* holder = new BoundColumn(0);
    // This callback keeps the marks right when the gradient changes in some way other than a click
    // here, and also sets them on the first refresh.
    holder->add(grid, {}, [m, swatches] {
        for (std::size_t j = 0; j < swatches.size(); ++j) swatches[j]->setSelected(int(j) == m->canvas().gradient);
    });
    return holder;
}

QWidget* backgroundSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    using B = CanvasSettings::Background;
    rows->add(ChoiceTiles::make<B>(fieldOf(m, &EditorModel::canvas, &EditorModel::setCanvas, &CanvasSettings::background),
                                   {{B::gradient, "Gradient", "circle.lefthalf.filled"}, {B::color, "Color", "paintpalette"}},
                                   4));
    // The binding changes only the colour in a fresh copy of the canvas, so the other canvas
    // fields keep their current values.
    auto* well = new ColourWell(Binding<RGBAColor>{[m] { return m->canvas().color; },
                                                   [m](const RGBAColor& colour) {
                                                       CanvasSettings c = m->canvas();
                                                       c.color = colour;
                                                       m->setCanvas(c);
                                                   }},
                                false, QStringLiteral("Background color"));
    // The well needs its own refresh call, since the generic walk through the row's children
    // doesn't recognise it.
    rows->add(labelledRow(QStringLiteral("Color"), well), [m] { return m->canvas().background == B::color; },
              [well] { well->refresh(); });
    // Colour and gradient index are separate fields, so switching the kind of background loses
    // neither.
    rows->add(gradientGrid(m), [m] { return m->canvas().background == B::gradient; });
    return section(QStringLiteral("Background"),
                   QStringLiteral("Shows around the recording when there's padding or the frame's shape differs."), rows);
}

} // namespace

QWidget* makeCanvasPanel(std::shared_ptr<EditorModel> editor, QWidget* parent)
{
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    body->add(sizeSection(body, m));
    body->add(frameRateSection(m));
    body->add(motionBlurSection(m));
    body->add(layoutSection(m));
    body->add(backgroundSection(m));
    // Fills in what is set only by refresh callbacks, such as the size description and the marked
    // swatch, before the panel is handed out.
    body->refresh();
    return body;
}

} // namespace qc::editorui
