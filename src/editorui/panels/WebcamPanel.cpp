/*
 * Builds the webcam settings as a column of sections whose rows read and write the editor's camera
 * settings through bindings. Most rows bind a single member of those settings. The face position
 * has bindings of its own, because an empty value there means automatic centring and a number
 * means a position set by hand. The rows capture a raw editor pointer, so the editor must outlive
 * them.
 */
#include "editorui/panels/WebcamPanel.h"

#include "editorui/panels/AudioPanel.h"
#include "editorui/panels/PanelParts.h"
#include "editorui/panels/ValueTexts.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"

namespace qc::editorui {

using editor::EditorModel;

namespace {

// The binding goes through the camera's whole-struct getter and setter, with the member pointer
// choosing the part to edit and fixing T.
template <class T>
Binding<T> cameraField(EditorModel* m, T CameraSettings::*field)
{
    return fieldOf(m, &EditorModel::camera, &EditorModel::setCamera, field);
}

// Copies the settings, changes the one member and hands the whole struct back, so the other camera
// settings keep their values. Passing nullopt returns to automatic centring.
void setFaceX(EditorModel* m, std::optional<double> x)
{
    CameraSettings c = m->camera();
    c.faceX = x;
    m->setCamera(std::move(c));
}

QWidget* shapeSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    using S = CameraSettings::Shape;
    rows->add(ChoiceTiles::make<S>(cameraField(m, &CameraSettings::shape),
                                   {{S::rectangle, "Rectangle", {}}, {S::square, "Square", {}}, {S::circle, "Circle", {}}}, 4));
    // The condition ties this row to the shape chosen above: it is false for a circle, which has
    // no corners to round.
    rows->add(new ToggleRow(QStringLiteral("Rounded corners"), std::nullopt, cameraField(m, &CameraSettings::roundedCorners)),
              [m] { return m->camera().shape != S::circle; });
    return section(QStringLiteral("Shape"), std::nullopt, rows);
}

QWidget* webcamPlacementSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    using C = CameraSettings::Corner;
    rows->add(MenuRow::make<C>(QStringLiteral("Position"), cameraField(m, &CameraSettings::corner),
                               {C::topLeft, C::topRight, C::bottomLeft, C::bottomRight}, [](const C& c) {
                                   switch (c) {
                                   case C::topLeft: return QStringLiteral("Top left");
                                   case C::topRight: return QStringLiteral("Top right");
                                   case C::bottomLeft: return QStringLiteral("Bottom left");
                                   case C::bottomRight: return QStringLiteral("Bottom right");
                                   }
                                   // Reached only by a value outside the four cases. With no
                                   // default label in the switch, compilers that check enum
                                   // switches can point out a corner added later without a label.
                                   return QString();
                               }));
    rows->add(new SliderRow(QStringLiteral("Size"), cameraField(m, &CameraSettings::size), 0.12, 0.5, std::nullopt, percentText,
                            0.26));
    return section(QStringLiteral("Placement"), std::nullopt, rows);
}

QWidget* lookSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    rows->add(new ToggleRow(QStringLiteral("Shadow"), std::nullopt, cameraField(m, &CameraSettings::shadow)));
    rows->add(new ToggleRow(QStringLiteral("Mirror"), std::nullopt, cameraField(m, &CameraSettings::mirror)));
    using H = CameraSettings::HideAnimation;
    rows->add(MenuRow::make<H>(QStringLiteral("Hide animation"), cameraField(m, &CameraSettings::hideAnimation),
                               {H::shrink, H::slideVertical, H::slideSide}, [](const H& h) {
                                   switch (h) {
                                   case H::shrink: return QStringLiteral("Shrink & fade");
                                   case H::slideVertical: return QStringLiteral("Slide up/down");
                                   case H::slideSide: return QStringLiteral("Slide to side");
                                   }
                                   // The menu offers just the three values named above, so this
                                   // empty label is a fallback for other values.
                                   return QString();
                               }));
    return section(QStringLiteral("Look"), std::nullopt, rows);
}

QWidget* splitSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    rows->add(new SliderRow(QStringLiteral("Split: webcam height"), cameraField(m, &CameraSettings::splitShare), 0.3, 0.65, 0.01,
                            percentText, 0.5));
    auto description = [m] {
        // The first text needs both to be missing: a detected face and a position set by hand.
        return !m->detectedFaceX() && !m->camera().faceX
                   ? QStringLiteral("No face found in the webcam footage: centred.")
                   : QStringLiteral("Found in the webcam footage. Off: place it yourself.");
    };
    // The toggle takes its description as a finished string, so the row is given as a factory,
    // which works out the text afresh each time it runs.
    rows->addRemade(description, [m, description] {
        // Taking over the position starts from the one in use, so the picture does not jump.
        return new ToggleRow(QStringLiteral("Centre on my face"), description(),
                             Binding<bool>{[m] { return !m->camera().faceX.has_value(); },
                                           [m](const bool& centred) {
                                               // Switching on clears faceX. Switching off must
                                               // store a number, since the toggle reads as off only
                                               // while faceX has a value. If the played camera uses
                                               // 0.37, then 0.37 is stored; if it has none, 0.5,
                                               // the middle.
                                               setFaceX(m, centred ? std::nullopt
                                                                   : std::optional(m->playedCamera().faceX.value_or(0.5)));
                                           }});
    });
    // Tied to faceX holding a value, the opposite of the toggle above. The getter's 0.5 covers a
    // read while centring is automatic, and a write through this slider sets the position by hand.
    rows->add(new SliderRow(QStringLiteral("Face position \u2194"),
                            Binding<double>{[m] { return m->camera().faceX.value_or(0.5); },
                                            [m](const double& x) { setFaceX(m, x); }},
                            0, 1, 0.01, percentText, 0.5),
              [m] { return m->camera().faceX.has_value(); });
    return section(QStringLiteral("Full screen and split"),
                   QStringLiteral("Split puts the screen on top and your face filling the bottom: the usual layout for "
                                  "vertical videos. These crops centre on your face."),
                   rows);
}

} // namespace

QWidget* makeWebcamPanel(std::shared_ptr<EditorModel> editor, QWidget* parent)
{
    // The shared pointer is copied here, not moved, because the next line still reads it.
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    body->add(shapeSection(m));
    body->add(webcamPlacementSection(m));
    body->add(lookSection(m));
    body->add(splitSection(m));
    // This section has no rows, only a text that sends the user to the timeline, hence the null
    // content.
    body->add(section(QStringLiteral("Sections"),
                      QStringLiteral("Cut the webcam lane on the timeline (double-click or Ctrl+B), then pick picture, full "
                                     "screen, split or hidden for each section."),
                      nullptr));
    auto* typing = new BoundColumn(10);
    typing->add(continuousVoiceRow(m));
    body->add(section(QStringLiteral("Sped-up typing"), std::nullopt, typing));
    // Comes after the last add, so this first refresh finds the panel complete.
    body->refresh();
    return body;
}

} // namespace qc::editorui
