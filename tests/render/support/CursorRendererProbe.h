#pragma once

#include "render/renderer/CursorRenderer.h"

namespace qc::render {

// What a test checks of a renderer's built state beside the frames it draws.
struct CursorRendererProbe {
    static const Affine& placement(const CursorRenderer& r) { return r.placement_; }
    static double placementScale(const CursorRenderer& r) { return r.placementScale_; }
    static double splitShare(const CursorRenderer& r) { return r.splitShare_; }
    static bool hasBackdrop(const CursorRenderer& r) { return static_cast<bool>(r.canvasBackdrop_); }
    static bool hasScreenMask(const CursorRenderer& r) { return static_cast<bool>(r.screenMask_); }
};

} // namespace qc::render
