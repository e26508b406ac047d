/*
 * Builds pointer keyframes and carries them to and from JSON, with both directions using the same
 * twelve keys, so a new field needs a line in each.
 */
#include "model/path/CursorKeyframe.h"

#include <algorithm>

namespace qc {

// A departure before the arrival is raised to it: arrive 5 with depart 3 gives depart 5, a rest of
// no length.
CursorKeyframe::CursorKeyframe(double arrive, double depart, double x, double y)
    : id(Uuid::make()), arrive(arrive), depart(std::max(depart, arrive)), x(x), y(y)
{
}

Result<CursorKeyframe, std::string> CursorKeyframe::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    // Starts with the defaults of the struct, such as a bend of 0.18, before the keys are read.
    CursorKeyframe k;
    in.required("id", k.id);
    in.required("arrive", k.arrive);
    in.required("depart", k.depart);
    in.required("x", k.x);
    in.required("y", k.y);
    in.lenientEnum("motion", k.motion);
    in.optional("bend", k.bend);
    in.optional("circleRadius", k.circleRadius);
    in.optional("circleLoops", k.circleLoops);
    in.optional("circleHeight", k.circleHeight);
    in.optional("exactDepart", k.exactDepart);
    in.optional("pinned", k.pinned);
    // One check after all the reads covers every field above.
    if (!in.ok())
        return fail(in.error());
    return k;
}

nlohmann::json CursorKeyframe::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["id"] = id.string();
    j["arrive"] = arrive;
    j["depart"] = depart;
    j["x"] = x;
    j["y"] = y;
    j["motion"] = json::rawValue(motion);
    j["bend"] = bend;
    j["circleRadius"] = circleRadius;
    j["circleLoops"] = circleLoops;
    j["circleHeight"] = circleHeight;
    j["exactDepart"] = exactDepart;
    j["pinned"] = pinned;
    return j;
}

} // namespace qc
