/*
 * Turns webcam layouts into a list of sections, each lasting until the next one starts. Older
 * blocks, which have an end as well as a start, are first laid out as block and base sections and
 * then passed through normalized(), which sorts, merges near neighbours and pins the first section
 * to 0. Callers that build lists by hand need normalized() for the same guarantees.
 */
#include "model/look/CameraSection.h"

#include <algorithm>

namespace qc {

Result<CameraSection, std::string> CameraSection::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    CameraSection s;
    in.optional("id", s.id);
    in.required("start", s.start);
    in.strictEnum("mode", s.mode);
    in.optional("cut", s.cut);
    if (!in.ok())
        return fail(in.error());
    return s;
}

nlohmann::json CameraSection::toJson() const
{
    nlohmann::json j = {{"id", id.string()}, {"start", start}, {"mode", json::rawValue(mode)}};
    if (cut)
        j["cut"] = true;
    return j;
}

std::vector<CameraSection> CameraSection::normalized(std::vector<CameraSection> sections,
                                                     std::optional<Uuid> idIfEmpty)
{
    // Everything before the recording begins takes effect at its start; sections that would all
    // land on 0 are merged like any others that close, so the result never holds two at 0 and
    // normalising it again changes nothing.
    for (auto& s : sections)
        s.start = std::max(s.start, 0.0);
    // Stable, so sections with equal starts keep their list order and the later one in the list
    // wins the merge below.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const CameraSection& a, const CameraSection& b) { return a.start < b.start; });
    std::vector<CameraSection> out;
    out.reserve(sections.size());
    for (const auto& s : sections) {
        // The distance is measured from the section that was kept, not from the last one merged.
        // Starts 1.000, 1.006 and 1.012 give two sections: the second folds into the first, the
        // third is 0.012 away and stays. The kept section retains its id and start.
        if (!out.empty() && s.start - out.back().start < 0.01) {
            out.back().mode = s.mode;
            out.back().cut = s.cut;
        } else {
            out.push_back(s);
        }
    }
    if (out.empty()) {
        CameraSection first;
        first.id = idIfEmpty.value_or(Uuid::make());
        out.push_back(first);
    }
    // A first section at 5 is pulled back to 0, so its mode also covers the opening. Moving it
    // earlier only widens the gap to the next one.
    out.front().start = 0;
    return out;
}

std::vector<CameraSection> CameraSection::sections(const std::vector<LegacyCameraBlock>& blocks,
                                                   const CameraSettings& settings)
{
    // Invisible wins over full screen when both are set.
    const Mode base = !settings.visible ? Mode::hidden : settings.fullscreen ? Mode::fullscreen : Mode::picture;
    auto make = [](std::size_t index, double start, Mode mode) {
        CameraSection s;
        // The id is derived from this exact text, so changing its wording or number format changes
        // the ids of converted sections.
        s.id = Uuid::fromName("camera section from blocks " + std::to_string(index) + " "
                              + nlohmann::json(start).dump() + " " + std::string(json::rawValue(mode)));
        s.start = start;
        s.mode = mode;
        return s;
    };
    std::vector<CameraSection> list{make(0, 0, base)};
    std::vector<LegacyCameraBlock> sorted = blocks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LegacyCameraBlock& a, const LegacyCameraBlock& b) { return a.start < b.start; });
    double reach = 0;
    for (const auto& block : sorted) {
        // Blocks 2–6 and 4–9 become 2–6 and 6–9; a block 3–5 after 2–6 has nothing left and is
        // skipped.
        const double s = std::max(reach, block.start);
        if (block.end > s) {
            list.push_back(make(list.size(), s, block.mode));
            list.push_back(make(list.size(), block.end, base));
            reach = block.end;
        }
    }
    // Where two blocks touch, the base section between them has no length, and normalized() gives
    // it the next block's mode.
    auto normal = normalized(std::move(list));
    std::vector<CameraSection> out;
    for (const auto& s : normal)
        if (out.empty() || out.back().mode != s.mode)
            out.push_back(s);
    return out;
}

Result<LegacyCameraBlock, std::string> LegacyCameraBlock::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    LegacyCameraBlock b;
    in.required("start", b.start);
    in.required("end", b.end);
    // strictEnum accepts an absent key, which CameraSection allows, so a block has to check for it
    // separately.
    if (in.ok() && !in.has("mode"))
        in.fail("mode", "is missing");
    in.strictEnum("mode", b.mode);
    if (!in.ok())
        return fail(in.error());
    return b;
}

} // namespace qc
