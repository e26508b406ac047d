#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace qc {

// One pointer shape seen during the take. Its picture is the package file `file`
// ("cursor-<id>.png"), drawn at four times the size given here in points; the hot spot is
// measured from the shape's top-left corner.
struct CursorImageInfo {
    std::int64_t id = 0;
    // As stored. The image itself is always opened by its index name
    // (RecordingProject::cursorImageURL), never through this text, so a crafted name in a
    // damaged or hostile file cannot point outside the package.
    std::string file;
    double width = 0;
    double height = 0;
    double hotX = 0;
    double hotY = 0;

    nlohmann::json toJson() const;
    static Result<CursorImageInfo, std::string> fromJson(const nlohmann::json& json);

    bool operator==(const CursorImageInfo&) const = default;
};

} // namespace qc
