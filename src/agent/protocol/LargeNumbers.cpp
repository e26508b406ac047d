#include "agent/protocol/LargeNumbers.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace qc::agent {
namespace {

constexpr std::string_view largest = "1.7976931348623157e308";

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether a number a double cannot hold is too large rather than too small: the place of its
// first significant digit, plus its exponent, lies above the decimal point.
bool beyondLargest(std::string_view number)
{
    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        // An exponent too long for a long is far beyond either end; its sign says which.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc())
            exponent = !digits.empty() && digits.front() == '-' ? -100000 : 100000;
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstWhole = whole.find_first_not_of('0');
    long place = 0;
    if (firstWhole != std::string_view::npos) {
        place = long(whole.size() - firstWhole);
    } else if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        const std::size_t first = fraction.find_first_not_of('0');
        if (first == std::string_view::npos)
            return false; // zero
        place = -long(first);
    } else {
        return false;
    }
    return place + exponent > 0;
}

} // namespace

std::optional<std::string> withLargeNumbersHeld(std::string_view text)
{
    std::string out;
    bool changed = false;
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && isNumberCharacter(text[end]))
                ++end;
            const std::string_view number = text.substr(i, end - i);
            double value = 0;
            const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
            if (read.ec == std::errc::result_out_of_range && read.ptr == number.data() + number.size()
                && beyondLargest(number)) {
                if (number.front() == '-')
                    out += '-';
                out += largest;
                changed = true;
            } else {
                out += number;
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    if (!changed)
        return std::nullopt;
    return out;
}

} // namespace qc::agent
