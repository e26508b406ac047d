#pragma once

#include "zoom/camera/Camera.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace qc {

// The stored samples of a camera: for each stretch of the grid where some zoom may be present,
// its samples packed back to back. Samples outside every stretch are the identity's.
struct Camera::Tables {
    struct Stretch {
        std::size_t first = 0;
        std::size_t last = 0;   // inclusive
        std::size_t offset = 0; // slot of `first`
    };

    std::size_t count = 0; // samples on the whole grid
    std::vector<Stretch> stretches; // apart, in order
    std::vector<double> scales, cxs, cys, edgeTrims;
    std::vector<ZoomSegment::EdgeStyle> edgeStyles;

    // Slot of sample k, or npos outside every stretch.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t slot(std::size_t k) const;

    // Tables for a new camera, holding the stretches given, every slot on the identity's
    // values. Their memory comes from a camera that is gone where one is waiting: on this kind
    // of machine writing pages never touched before costs far more than the camera's own work.
    static std::shared_ptr<Tables> make(std::size_t count, const std::vector<Stretch>& stretches);
    // Kept tables that later cameras may take, for tests.
    static std::size_t waiting();
};

} // namespace qc
