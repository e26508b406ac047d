/*
 * Tries a key press in three steps: Left and Right, then keys known by their code, then letters
 * known by their text. The result tells the caller whether the key was used, so a false must mean
 * that nothing was done with it.
 */
#include "editorui/model/EditorKeys.h"

#include "editor/model/EditorModel.h"

namespace qc::editorui {

bool routeEditorKey(const EditorKeyPress& press, editor::EditorModel& editor)
{
    // Arrows, Home and End come with the keypad flag on some keyboards; it never blocks a key.
    const Qt::KeyboardModifiers held =
        press.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Handled before the modifier test below because these two accept Shift; with another modifier
    // or a combination they pass.
    if (press.key == Qt::Key_Left || press.key == Qt::Key_Right) {
        int frames = 0;
        if (held == Qt::ShiftModifier)
            frames = 10;
        else if (held == Qt::NoModifier)
            frames = 1;
        else
            return false;
        editor.step(press.key == Qt::Key_Left ? -frames : frames);
        return true;
    }
    if (held != Qt::NoModifier)
        return false;

    switch (press.key) {
    case Qt::Key_Space:
        editor.togglePlay();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        editor.deleteSelection();
        return true;
    case Qt::Key_Escape:
        // A running block drag handles Esc itself.
        if (editor.isDraggingBlock())
            return false;
        // The model decides whether Esc had anything to do, and an unused Esc passes on.
        return editor.escape();
    case Qt::Key_Home:
        editor.seekToOutput(0);
        return true;
    case Qt::Key_End:
        // The end of the edited video: a recording of 60 cut down to 45 seeks to 45. Without a map
        // the recording's own length stands in.
        editor.seekToOutput(editor.timeMap() ? editor.timeMap()->outputDuration() : editor.duration());
        return true;
    case Qt::Key_Down:
        editor.jumpToEdit(true);
        return true;
    case Qt::Key_Up:
        editor.jumpToEdit(false);
        return true;
    default:
        break;
    }

    // Letters go by what they type, so they follow the keyboard layout and Caps Lock.
    const QString typed = press.text.toLower();
    // The whole text has to match, so empty text or several characters at once fall through to the
    // final false.
    if (typed == QLatin1String("w")) {
        editor.splitAtPlayhead();
        return true;
    }
    if (typed == QLatin1String("k")) {
        if (editor.isKeyframeMode())
            return false;
        editor.splitZoom();
        return true;
    }
    if (typed == QLatin1String("i") || typed == QLatin1String("o")) {
        if (!editor.isKeyframeMode())
            return false;
        // Each key gives one end of the range, in output time, and passes nullopt for the other.
        if (typed == QLatin1String("i"))
            editor.setPathRange(editor.currentOutputTime(), std::nullopt);
        else
            editor.setPathRange(std::nullopt, editor.currentOutputTime());
        return true;
    }
    if (typed == QLatin1String("j") || typed == QLatin1String("l")) {
        editor.shuttle(typed == QLatin1String("l"));
        return true;
    }
    return false;
}

} // namespace qc::editorui
