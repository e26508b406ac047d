/*
 * Builds the edits that the drawer tests put into the model, with ids derived from a start time or
 * a name. A test can set an item and then select it by the same id, but two items of one kind
 * built from the same start or name would share an id.
 */
#pragma once

#include "editor/operations/OperationsSupport.h"

namespace qc::editorui::test {

using editor::EditorModel;
using editor::EditorSelection;
using editor::test::block;
using editor::test::cutEdit;
using Editor = editor::test::Editor;

inline TypingEdit typingEdit(double start, double end)
{
    TypingEdit t;
    // std::to_string writes six decimals, so a start of 9.9 gives the name "typing 9.900000". The
    // word in front keeps a hide with the same start from getting the same id.
    t.id = Uuid::fromName("typing " + std::to_string(start));
    t.start = start;
    t.end = end;
    return t;
}

inline CursorHide hideEdit(double start, double end)
{
    CursorHide h;
    h.id = Uuid::fromName("hide " + std::to_string(start));
    h.start = start;
    h.end = end;
    return h;
}

inline CameraSection section(double start, const std::string& name)
{
    CameraSection s;
    s.id = Uuid::fromName(name);
    s.start = start;
    return s;
}

}  // namespace qc::editorui::test
