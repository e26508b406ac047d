/*
 * Works out from the selection which settings the drawer shows, what title its chip has and what
 * the chip's second line says. Items selected by id are looked up again on each call, so a
 * selection that outlives such an item gives no content and no span. Recording times are turned
 * into output times before they are printed, except for the length of a cut.
 */
#include "editorui/model/DrawerFrame.h"

#include "editor/model/EditorModel.h"

#include <algorithm>

namespace qc::editorui {

namespace {

using Kind = editor::EditorSelection::Kind;

// Gives a pointer into `items`, so the list must outlive it and stay unchanged while it is used.
// Null when no item has the id.
template <class Item>
const Item* findById(const std::vector<Item>& items, const Uuid& id)
{
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

// Makes the same choice as displayMap does for the lanes, layout map first. Change both together,
// or the drawer prints times that disagree with where the blocks are drawn.
const TimeMap* shownMap(const editor::EditorModel& editor)
{
    if (editor.layoutMap()) return &*editor.layoutMap();
    if (editor.timeMap()) return &*editor.timeMap();
    return nullptr;
}

}  // namespace

DrawerContent drawerContent(const editor::EditorModel& editor)
{
    const auto& selection = editor.selection();
    if (!selection) return DrawerContent::none;
    switch (selection->kind) {
    case Kind::zoom:
        return findById(editor.zooms(), selection->id) ? DrawerContent::zoom : DrawerContent::none;
    case Kind::typing:
        return findById(editor.typingEdits(), selection->id) ? DrawerContent::typing : DrawerContent::none;
    case Kind::cameraSection:
        return findById(editor.cameraSections(), selection->id) ? DrawerContent::cameraSection : DrawerContent::none;
    // Answered from the kind alone, as for a split below; drawerLane is where their times are
    // matched against the model's lists.
    case Kind::segment:
        return DrawerContent::segment;
    case Kind::cut:
        return findById(editor.cuts(), selection->id) ? DrawerContent::cut : DrawerContent::none;
    case Kind::split:
        return DrawerContent::split;
    case Kind::cursorHide:
        return findById(editor.cursorHides(), selection->id) ? DrawerContent::cursorHide : DrawerContent::none;
    case Kind::keyframe:
        return DrawerContent::none;
    }
    // The switch has no default, so a compiler's switch warning can point out a newly added kind;
    // this return covers a value outside the cases.
    return DrawerContent::none;
}

QString drawerTitle(const std::optional<editor::EditorSelection>& selection)
{
    if (!selection) return {};
    switch (selection->kind) {
    case Kind::keyframe: return {};
    case Kind::cameraSection: return QStringLiteral("Webcam");
    case Kind::zoom: return QStringLiteral("Zoom");
    case Kind::typing: return QStringLiteral("Typing");
    case Kind::segment: return QStringLiteral("Clip");
    case Kind::cut: return QStringLiteral("Cut");
    case Kind::split: return QStringLiteral("Split");
    case Kind::cursorHide: return QStringLiteral("Hidden cursor");
    }
    return {};
}

double drawerOutputTime(const editor::EditorModel& editor, double source)
{
    const TimeMap* map = shownMap(editor);
    return map ? map->output(source) : source;
}

double drawerSourceTime(const editor::EditorModel& editor, double output)
{
    const TimeMap* map = shownMap(editor);
    return map ? map->source(output) : output;
}

QString spanText(double from, double to)
{
    return QString::asprintf("%.1f \u2013 %.1f s", from, to);
}

std::optional<QString> drawerSpan(const editor::EditorModel& editor)
{
    const auto& selection = editor.selection();
    if (!selection) return std::nullopt;
    // Each end is mapped on its own, so the text shows the edited length: if the map puts 10 at 10
    // and 14 at 12, it reads "10.0 – 12.0 s".
    auto span = [&](double a, double b) { return spanText(drawerOutputTime(editor, a), drawerOutputTime(editor, b)); };
    switch (selection->kind) {
    case Kind::zoom:
        if (auto* z = findById(editor.zooms(), selection->id)) return span(z->start, z->end);
        return std::nullopt;
    case Kind::typing:
        if (auto* t = findById(editor.typingEdits(), selection->id)) return span(t->start, t->end);
        return std::nullopt;
    case Kind::cursorHide:
        if (auto* h = findById(editor.cursorHides(), selection->id)) return span(h->start, h->end);
        return std::nullopt;
    case Kind::segment: {
        // selectionSpan takes its bounds from the same call, which keeps this text in step with
        // the drawer's pointer.
        const auto bounds = editor.visibleBounds({selection->start, selection->end});
        return span(bounds.start, bounds.end);
    }
    // A cut from 12.0 to 14.5 reads "2.5 s removed".
    case Kind::cut:
        // What the cut takes out of the recording, whatever the edits around it do to output time.
        if (auto* c = findById(editor.cuts(), selection->id)) return QString::asprintf("%.1f s removed", c->end - c->start);
        return std::nullopt;
    case Kind::split:
        return QString::asprintf("at %.1f s", drawerOutputTime(editor, selection->time()));
    case Kind::keyframe:
    case Kind::cameraSection:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qc::editorui
