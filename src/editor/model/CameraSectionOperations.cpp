/*
 * Splits, moves, merges and replaces the webcam sections of the document. A section stores its
 * start but no end, which follows from the next section or the duration, so the list has to stay
 * in ascending order. The operations edit a copy and hand it to setCameraSections, where a real
 * change runs the edit cycle; an unknown id leaves the document as it is.
 */
#include "editor/model/EditorModel.h"

#include <algorithm>

namespace qc::editor {
namespace {

constexpr double leastSection = 0.1;
// A click 0.1 s after a cut, as typed or as the timeline's arithmetic gives it, is that close.
constexpr double rounding = 1e-9;

} // namespace

std::optional<CameraSection> EditorModel::selectedCameraSection() const
{
    if (!selection_ || selection_->kind != Selection::Kind::cameraSection)
        return std::nullopt;
    const auto& sections = doc_.cameraSections;
    auto it = std::find_if(sections.begin(), sections.end(), [&](const CameraSection& s) { return s.id == selection_->id; });
    return it == sections.end() ? std::nullopt : std::optional(*it);
}

void EditorModel::replaceCameraSection(const CameraSection& section)
{
    auto sections = doc_.cameraSections;
    auto it = std::find_if(sections.begin(), sections.end(), [&](const CameraSection& s) { return s.id == section.id; });
    if (it == sections.end())
        return;
    *it = section;
    setCameraSections(std::move(sections));
}

double EditorModel::end(const CameraSection& section) const
{
    // With starts 0, 4 and 9 and a duration of 12, the ends are 4, 9 and 12. Returning the first
    // later start relies on the sorted list.
    for (const auto& s : doc_.cameraSections)
        if (s.start > section.start)
            return s.start;
    return duration_;
}

void EditorModel::splitCamera(std::optional<double> at)
{
    // The hover position is in output time and has to be converted; `at` and currentTime_ are used
    // as source times.
    const double t = at ? *at : hoverOutputTime_ ? toSource(*hoverOutputTime_) : currentTime_;
    const auto& sections = doc_.cameraSections;
    auto it = std::find_if(sections.rbegin(), sections.rend(), [&](const CameraSection& s) { return s.start <= t; });
    if (it == sections.rend())
        return;
    // 2.1 - 2.0 comes out slightly above 0.1 in floating point, so without the rounding term that
    // click would pass.
    if (!(t - it->start > leastSection + rounding && end(*it) - t > leastSection + rounding))
        return;
    CameraSection section;
    section.id = Uuid::make();
    section.start = t;
    section.mode = it->mode;
    section.cut = false;
    auto next = sections;
    next.push_back(section);
    std::stable_sort(next.begin(), next.end(), [](const CameraSection& a, const CameraSection& b) { return a.start < b.start; });
    setCameraSections(std::move(next));
    setSelection(Selection::cameraSection(section.id));
}

void EditorModel::moveCameraCut(const Uuid& id, double to)
{
    auto sections = doc_.cameraSections;
    auto it = std::find_if(sections.begin(), sections.end(), [&](const CameraSection& s) { return s.id == id; });
    if (it == sections.end() || it == sections.begin() || !std::isfinite(to))
        return;
    // With starts 0, 4 and 9, the cut at 4 can move between 0.1 and 8.9.
    const double lo = (it - 1)->start + leastSection;
    const double hi = (it + 1 != sections.end() ? (it + 1)->start : duration_) - leastSection;
    if (hi <= lo)
        return;
    // Must come before the change, so that Escape can bring the old start back.
    rememberDragged(*it);
    it->start = std::clamp(to, lo, hi);
    setCameraSections(std::move(sections));
}

void EditorModel::mergeCameraSection(const Uuid& id)
{
    auto sections = doc_.cameraSections;
    auto it = std::find_if(sections.begin(), sections.end(), [&](const CameraSection& s) { return s.id == id; });
    if (sections.size() < 2 || it == sections.end())
        return;
    // Any other section's time falls to the one before it; the first has none, so the next section
    // is stretched back to 0.
    if (it == sections.begin())
        (it + 1)->start = 0;
    sections.erase(it);
    setCameraSections(std::move(sections));
}

} // namespace qc::editor
