#include "pointer/motion/PointerMotion.h"

#include "motion/polish/Detectors.h"

namespace qc::pointer {

namespace {

CursorPath restingPath()
{
    return CursorPath(0.0, SmoothingPreset::off, [](double) { return PathPoint{0.5, 0.5}; });
}

} // namespace

PointerMotion::PointerMotion()
    : path_(restingPath())
{
}

PointerMotion::PointerMotion(const Inputs& in)
    : path_(in.track && !in.track->samples.empty()
                ? CursorPath(in.track->samples, in.duration, in.settings.smoothing)
                : restingPath())
{
    if (in.timeMap && *in.timeMap)
        timeMap_ = **in.timeMap;
    if (in.track) {
        const std::vector<CaretSample> carets = in.track->carets.value_or(std::vector<CaretSample>{});
        carets_ = CursorPolish::caretTrack(*in.track, carets);
    }
}

PathPoint PointerMotion::atSource(double source) const
{
    return path_.position(source);
}

PathPoint PointerMotion::atOutput(double output) const
{
    return atSource(toSource(output));
}

} // namespace qc::pointer
