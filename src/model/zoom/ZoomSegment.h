#pragma once

#include "base/Result.h"
#include "base/Uuid.h"
#include "model/json/JsonFields.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qc {

struct ClickEvent;

// One zoom block: a stretch of recording time during which the screen is magnified, with the
// rules for where the magnified view looks. Times are recording seconds; positions are
// fractions of the recorded screen, top-left origin.
struct ZoomSegment {
    // How the view treats the screen's edges: kept inside, or run past and filled.
    enum class EdgeStyle { stop, extend, mirror, softMirror, backdrop };
    // How a block is presented; derived from the three follow flags, never stored.
    enum class Mode { automatic, follow, typing, manual };

    Uuid id = Uuid::make();
    double start = 0;
    double end = 0;
    double scale = 2;
    bool followCursor = true;
    bool tightFollow = false;
    bool followCaret = false;
    double caretAnchorX = 0.6;
    double caretAnchorY = 0.5;
    bool opensOnFirstCharacter = true;
    bool parkCursor = false;
    bool parkCursorAtStart = false;
    EdgeStyle edges = EdgeStyle::stop;
    // Points of the recorded screen's border that the zoom framing trims or rounds.
    double edgeTrim = 0;
    double focusX = 0.5;
    double focusY = 0.5;
    // Seconds of the move into and out of the block.
    double ease = 0.7;

    Mode mode() const;

    // "start" and "end" are required numbers; a missing "id" gets a fresh one; every other key
    // fails the segment when it holds a value of the wrong type, except "edges", which reads
    // anything it does not know as stop.
    static Result<ZoomSegment, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    // The automatic zooms around the clicks of a recording of the given duration: clicks closer
    // than `gap` share a zoom, each zoom opens `lead` before its click and holds `hold` after.
    static std::vector<ZoomSegment> fromClicks(const std::vector<ClickEvent>& clicks, double duration,
                                               double gap, double lead, double hold);
    // Groups segments that touch (within 0.01 s) into runs, in start order.
    static std::vector<std::vector<ZoomSegment>> runs(std::vector<ZoomSegment> segments);

    struct RunEases {
        double start = 0;
        double end = 0;
        double easeIn = 0;
        double easeOut = 0;
    };
    // The span of a non-empty run and its ease lengths on a timeline of the given duration.
    static RunEases runEases(const std::vector<ZoomSegment>& run, double duration);

    bool operator==(const ZoomSegment&) const = default;
};

namespace json {
template <>
struct EnumCases<ZoomSegment::EdgeStyle> {
    static constexpr std::array cases{
        std::pair{ZoomSegment::EdgeStyle::stop, std::string_view("stop")},
        std::pair{ZoomSegment::EdgeStyle::extend, std::string_view("extend")},
        std::pair{ZoomSegment::EdgeStyle::mirror, std::string_view("mirror")},
        std::pair{ZoomSegment::EdgeStyle::softMirror, std::string_view("softMirror")},
        std::pair{ZoomSegment::EdgeStyle::backdrop, std::string_view("backdrop")},
    };
};
} // namespace json

} // namespace qc
