#pragma once

#include "base/Result.h"
#include "model/pointer/CursorSample.h"

#include <nlohmann/json.hpp>

#include <array>
#include <span>
#include <string>

namespace qc::sample_values {

// The keys of a pointer sample's JSON form, in the order `fromValues` takes their values.
inline constexpr std::array<const char*, 4> keys{"t", "x", "y", "cursor"};

// A sample read from the values of its keys (null for a key that is absent), with the failures
// `CursorSample::fromJson` gives for the object holding them.
Result<CursorSample, std::string> fromValues(std::span<const nlohmann::json, 4> values);

} // namespace qc::sample_values
