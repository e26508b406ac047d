/*
 * Picks one time map and sends both conversions through it, so they agree on where a moment is
 * drawn.
 */
#include "editorui/model/DisplayTime.h"

#include "editor/model/EditorModel.h"

namespace qc::editorui {

const TimeMap* displayMap(const editor::EditorModel& editor)
{
    // Asked first, so it wins when both maps are set. The pointer leads into the model: fetch it
    // anew rather than keep it.
    if (editor.layoutMap())
        return &*editor.layoutMap();
    if (editor.timeMap())
        return &*editor.timeMap();
    return nullptr;
}

double displayTime(const editor::EditorModel& editor, double source)
{
    const TimeMap* map = displayMap(editor);
    return map ? map->output(source) : source;
}

double sourceTime(const editor::EditorModel& editor, double output)
{
    const TimeMap* map = displayMap(editor);
    return map ? map->source(output) : output;
}

int frameGrid(const editor::EditorModel& editor)
{
    const int rate = editor.canvas().frameRate;
    return rate < 2 ? 1 : rate;
}

} // namespace qc::editorui
