#pragma once

#include "base/Uuid.h"

namespace qc::editor {

// The one item selected on the timeline: a point of the hand-edited pointer path, a webcam
// section, a zoom block, a typing speed-up, a clip segment, a removed stretch, a clip split or a
// pointer-hide stretch. Items with an identity carry their id; a segment carries its start and
// end and a split its time (recording seconds). Two selections are equal when they are of the
// same kind with exactly equal payloads.
struct EditorSelection {
    enum class Kind { keyframe, cameraSection, zoom, typing, segment, cut, split, cursorHide };

    Kind kind = Kind::zoom;
    Uuid id;
    double start = 0;
    double end = 0;

    static EditorSelection keyframe(Uuid id) { return {Kind::keyframe, id}; }
    static EditorSelection cameraSection(Uuid id) { return {Kind::cameraSection, id}; }
    static EditorSelection zoom(Uuid id) { return {Kind::zoom, id}; }
    static EditorSelection typing(Uuid id) { return {Kind::typing, id}; }
    static EditorSelection segment(double start, double end) { return {Kind::segment, Uuid{}, start, end}; }
    static EditorSelection cut(Uuid id) { return {Kind::cut, id}; }
    static EditorSelection split(double time) { return {Kind::split, Uuid{}, time, time}; }
    static EditorSelection cursorHide(Uuid id) { return {Kind::cursorHide, id}; }

    // The time of a split.
    double time() const { return start; }

    bool operator==(const EditorSelection&) const = default;
};

} // namespace qc::editor
