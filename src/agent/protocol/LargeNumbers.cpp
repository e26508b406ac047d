/*
 * Rewrites numbers too large for a double, keeping only their sign: -1e400 becomes
 * -1.7976931348623157e308.
 */
#include "agent/protocol/LargeNumbers.h"

#include "platform/files/HugeJsonNumbers.h"

namespace qc::agent {

std::optional<std::string> withLargeNumbersHeld(std::string_view text)
{
    return replaceHugeNumbers(text, [](std::string_view number) {
        constexpr std::string_view largest = "1.7976931348623157e308";
        return (number.front() == '-' ? "-" : "") + std::string(largest);
    });
}

} // namespace qc::agent
