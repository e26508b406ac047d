#pragma once

#include "EditTakes.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qc::test {

// The sentence a settings tool's reply opens with when it has saved the change.
inline constexpr const char* savedNow =
    "Saved. If the project is open in Quellcast it updates there (Ctrl+Z undoes it). Now:\n";

// The settings summary that follows the saved sentence of a reply, up to the summary's closing
// brace (some replies go on with a sentence after it).
inline nlohmann::json summaryOf(const Reply& reply)
{
    EXPECT_FALSE(reply.failed) << reply.text;
    EXPECT_EQ(reply.text.rfind(savedNow, 0), 0u) << reply.text;
    const std::string rest = reply.text.substr(std::min(reply.text.size(), std::string(savedNow).size()));
    const auto end = rest.find("\n}");
    return nlohmann::json::parse(rest.substr(0, end == std::string::npos ? rest.size() : end + 2), nullptr, false);
}

} // namespace qc::test
