/*
 * Formats through std::to_chars, which ignores the locale.
 */
#include "agent/core/FixedNumber.h"

#include <array>
#include <charconv>

namespace qc::agent {

std::string fixed(double value, int decimals)
{
    std::array<char, 512> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    // Reached when the text needs more than 512 characters; the largest double has 309 digits
    // before the point.
    if (written.ec != std::errc{})
        return "0";
    return std::string(text.data(), written.ptr);
}

} // namespace qc::agent
