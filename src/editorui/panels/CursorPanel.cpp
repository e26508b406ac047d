/*
 * Builds the inspector panel for the drawn cursor from four sections in one body: size, movement,
 * clicks and appearance. Sliders, menus, toggles and the colour well are tied to fields of the
 * model's CursorSettings through cursorField(). Rows that depend on the state of the model are
 * added with a condition, and those whose look must follow it with a refresh callback as well. The
 * bindings and lambdas hold a plain EditorModel pointer, so the model has to outlive the controls.
 */
#include "editorui/panels/CursorPanel.h"

#include "editorui/panels/ColourWell.h"
#include "editorui/panels/PanelParts.h"
#include "editorui/panels/ValueTexts.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"

#include <QLabel>

namespace qc::editorui {

using editor::EditorModel;

namespace {

// Takes a pointer to member, so one template serves fields of different types; the value travels
// through settings() and setSettings(), which keeps the model in charge of each change.
template <class T>
Binding<T> cursorField(EditorModel* m, T CursorSettings::*field)
{
    return fieldOf(m, &EditorModel::settings, &EditorModel::setSettings, field);
}

// A recording of a still picture plays a generated pointer performance: there is no recorded
// movement to straighten, filter or edit by hand.
QWidget* movementSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    auto moving = [m] { return !isImageRecording(*m); };
    rows->add(MenuRow::make<PathStyle>(QStringLiteral("Path"), cursorField(m, &CursorSettings::pathStyle),
                                       {PathStyle::straight, PathStyle::natural},
                                       [](const PathStyle& s) {
                                           return s == PathStyle::straight ? QStringLiteral("Straight")
                                                                           : QStringLiteral("Natural");
                                       }),
              moving);
    // Belongs to the straight path, so its condition asks for both a recorded movement and that
    // path style.
    rows->add(new SliderRow(QStringLiteral("Ignore moves under"), cursorField(m, &CursorSettings::ignoreUnder), 0, 40, 1,
                            pointText, 10),
              [m] { return !isImageRecording(*m) && m->settings().pathStyle == PathStyle::straight; });
    using P = SmoothingPreset;
    // Smoothing carries no condition, so it is offered for a recording of a still picture too.
    rows->add(MenuRow::make<P>(QStringLiteral("Smoothing"), cursorField(m, &CursorSettings::smoothing),
                               {P::off, P::snappy, P::smooth, P::slow}, [](const P& p) {
                                   switch (p) {
                                   case P::off: return QStringLiteral("Off");
                                   case P::snappy: return QStringLiteral("Snappy");
                                   case P::smooth: return QStringLiteral("Smooth");
                                   case P::slow: return QStringLiteral("Slow");
                                   }
                                   // Reached only by a value outside the four cases.
                                   return QString();
                               }));
    // Tests that a set of keyframes is present, not how many it holds; the note and the reset
    // button share this condition.
    auto edited = [m] { return m->cursorKeyframes().has_value(); };
    rows->add(noteLabel(QStringLiteral("This recording uses an edited cursor path. Path and Ignore settings don't apply.")),
              edited);
    auto* reset = panelButton(QStringLiteral("Reset to Recorded Path"));
    // The button is also the context object, so the connection ends with it.
    QObject::connect(reset, &QAbstractButton::clicked, reset, [m] { m->resetCursorPath(); });
    rows->add(reset, edited);
    auto* edit = panelButton(QStringLiteral("Edit Cursor Path"));
    QObject::connect(edit, &QAbstractButton::clicked, edit, [m] { m->toggleKeyframeMode(); });
    // Tied to moving and not to edited, since this button is also the way into a first edit. The
    // callback takes the label from the model's mode, so the text does not depend on the mode
    // having been switched by this button.
    rows->add(edit, moving, [m, edit] {
        edit->setLabel(ButtonLabel(m->isKeyframeMode() ? QStringLiteral("Done Editing Path")
                                                       : QStringLiteral("Edit Cursor Path")));
    });
    return section(QStringLiteral("Movement"), QStringLiteral("How the cursor travels between the places it rests."), rows);
}

QWidget* clicksSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    rows->add(new ToggleRow(QStringLiteral("Click animation"), QStringLiteral("The cursor shrinks while the button is down."),
                            cursorField(m, &CursorSettings::clickEffect)));
    // Conditional on the toggle above, whose animation it sizes.
    rows->add(new SliderRow(QStringLiteral("Pressed size"), cursorField(m, &CursorSettings::pressedScale), 0.5, 0.95, 0.05,
                            percentText, 0.8),
              [m] { return m->settings().clickEffect; });
    rows->add(new ToggleRow(QStringLiteral("Click where the text starts"),
                            QStringLiteral("Before typing, the click lands where the text starts and the cursor holds "
                                           "still until you type."),
                            cursorField(m, &CursorSettings::clickWhereTextStarts)));
    rows->add(new ToggleRow(QStringLiteral("Click ripple"), std::nullopt, cursorField(m, &CursorSettings::clickRipple)));
    auto* well = new ColourWell(cursorField(m, &CursorSettings::rippleColor), true, QStringLiteral("Ripple color"));
    // The well renews its accessible description and asks for a repaint in refresh(), so this
    // callback is what lets it follow a colour that was changed elsewhere.
    rows->add(labelledRow(QStringLiteral("Ripple color"), well), [m] { return m->settings().clickRipple; },
              [well] { well->refresh(); });
    return section(QStringLiteral("Clicks"), std::nullopt, rows);
}

QWidget* appearanceSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    rows->add(new ToggleRow(QStringLiteral("Shadow"), std::nullopt, cursorField(m, &CursorSettings::shadow)));
    rows->add(new ToggleRow(QStringLiteral("Hide when idle"),
                            QStringLiteral("Fades the cursor out when it stops moving for a while."),
                            cursorField(m, &CursorSettings::hideWhenIdle)));
    return section(QStringLiteral("Appearance"), std::nullopt, rows);
}

} // namespace

QWidget* makeCursorPanel(std::shared_ptr<EditorModel> editor, QWidget* parent)
{
    // The shared pointer is copied here, not moved, because the next line still reads it.
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    auto* size = new BoundColumn(10);
    size->add(new SliderRow(QStringLiteral("Cursor size"), cursorField(m, &CursorSettings::size), 1, 4, 0.25, scaleText, 2));
    body->add(section(QStringLiteral("Size"), std::nullopt, size));
    body->add(movementSection(m));
    body->add(clicksSection(m));
    body->add(appearanceSection(m));
    // Runs once all sections are in place, so that none is missed.
    body->refresh();
    return body;
}

} // namespace qc::editorui
