#pragma once

// Pieces the renderer tests share: image operations on the processor, exact frame comparison,
// and webcam sections.
#include "image/CpuImageOps.h"
#include "image/Image.h"
#include "model/look/CameraSection.h"

#include <cstring>
#include <memory>

namespace qc::test {

inline std::shared_ptr<render::CpuImageOps> cpuOps()
{
    return std::make_shared<render::CpuImageOps>();
}

// Whether two frames cover the same pixels with the same bytes.
inline bool sameFrames(const render::Image& a, const render::Image& b)
{
    if (a.box() != b.box())
        return false;
    for (int y = a.box().y; y < a.box().bottom(); ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.box().width) * 4) != 0)
            return false;
    return true;
}

inline CameraSection section(double start, CameraSection::Mode mode, bool cut = false)
{
    CameraSection s;
    s.start = start;
    s.mode = mode;
    s.cut = cut;
    return s;
}

} // namespace qc::test
