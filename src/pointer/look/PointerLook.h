#pragma once

#include "model/look/CursorSettings.h"
#include "model/pointer/CursorSample.h"
#include "model/pointer/CursorTrack.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace qc::pointer {

// How the drawn pointer looks over time, apart from where it is: the shape it shows (short
// flickers filtered out), the press-down shrink, the idle fade, the file drags and the sub-frames
// of its motion blur. Built once per renderer from the pointer record; read-only afterwards, every
// look-up a binary search.
class PointerLook {
public:
    struct Press {
        double down = 0;
        double up = 0;
        bool operator==(const Press&) const = default;
    };
    struct ShapeChange {
        double t = 0;
        std::int64_t cursor = 0;
        bool operator==(const ShapeChange&) const = default;
    };
    // What depends on the samples and clicks alone.
    struct Tables {
        std::vector<ShapeChange> shapeChanges;
        std::vector<double> shapeTimes;
        std::vector<double> moveTimes; // ascending
    };

    // `presses` sorted by down (recording seconds); `dragShapes` the shape ids of the desktop's
    // file-drag pointers.
    PointerLook(CursorSettings settings, std::span<const CursorSample> samples, std::span<const double> clicks,
                std::vector<Press> presses, std::set<std::int64_t> dragShapes);
    // The same for a whole pointer record and its clicks. The shape and move tables walk every
    // sample, so the last few are kept and handed to the next look of the same record: an edit
    // leaves the record as it was.
    PointerLook(CursorSettings settings, const std::shared_ptr<const CursorTrack>& track, std::vector<Press> presses,
                std::set<std::int64_t> dragShapes);
    // How many times the shape and move tables of a record were worked out rather than handed
    // out again.
    static std::size_t tablesMadeCount();

    // The shape over time: runs of one shape shorter than 0.5 s without a click in them are
    // dropped; starts with the first sample's shape.
    static std::vector<ShapeChange> stableShapes(std::span<const CursorSample> samples, std::span<const double> clicks);
    // Presses that dragged a file: longer than 0.25 s with a drag pointer shown during the press.
    static std::vector<Press> fileDrags(std::span<const Press> presses, std::span<const CursorSample> samples,
                                        const std::set<std::int64_t>& dragShapes);

    // The shape at a recording time; 0 without samples.
    std::int64_t stableShape(double t) const;
    // The press-down size factor: shrinks over 0.08 s to the pressed scale (kept within 0.3 ... 1), grows back over 0.15 s
    // after the release. File drags do not shrink the pointer.
    double clickScale(double t) const;
    // 1 until the pointer has rested 2 s, then fading out over 0.3 s.
    double idleAlpha(double t) const;
    // The file drag in progress at `t` within `after` seconds of its release; null for none.
    const Press* dragAt(double t, double after) const;

    // Canvas pixels of travel per sub-frame of the motion blur, and the most sub-frames.
    static constexpr double travelPerSubFrame = 1.5;
    static constexpr int mostSubFrames = 64;
    // How many sub-frames a pointer that travels `travel` canvas pixels during the exposure is
    // drawn with: 1 (sharp) below 3 pixels, one per 1.5 pixels, at most 64.
    static int subFrames(double travel);
    // The exposure of one output frame of `frameDuration` seconds; 0 without motion blur.
    double exposure(double frameDuration) const;

    const std::vector<ShapeChange>& shapeChanges() const { return tables_->shapeChanges; }
    const std::vector<Press>& drags() const { return drags_; }

private:
    static std::shared_ptr<const Tables> tablesOf(std::span<const CursorSample> samples, std::span<const double> clicks);
    void addPresses(std::span<const CursorSample> samples, const std::set<std::int64_t>& dragShapes);

    CursorSettings settings_;
    std::shared_ptr<const Tables> tables_; // never null
    std::vector<Press> presses_;
    std::vector<double> downs_;
    std::vector<Press> drags_;
    std::vector<double> dragDowns_;
};

} // namespace qc::pointer
