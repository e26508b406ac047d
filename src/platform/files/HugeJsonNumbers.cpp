/*
 * Copies JSON text in one pass, swapping out the numbers that overflow a double. The scan tracks
 * only whether it is inside a string; outside one, it cuts out each run of number characters,
 * checks it against the grammar and then for size. Everything else is copied unchanged, malformed
 * text included, which leaves judging it to the parser.
 */
#include "platform/files/HugeJsonNumbers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace qc {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumberCharacter(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    // A leading zero must stand alone: "012" stops after the 0 and fails the end check below.
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

// The same test the JSON parser makes: the number read as a double is not finite.
bool tooLarge(std::string_view number)
{
    // Pinned to the C locale, since another may expect a decimal comma; made once and kept for
    // later calls.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
    // The copy supplies the terminating NUL that strtod_l needs and a view doesn't promise.
    const std::string text(number);
    return !std::isfinite(::strtod_l(text.c_str(), nullptr, c));
}

} // namespace

std::optional<std::string> replaceHugeNumbers(std::string_view text,
                                              const std::function<std::string(std::string_view number)>& replacement)
{
    std::string out;
    out.reserve(text.size() + 64);
    bool changed = false;
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inString) {
            out += c;
            // An escaped character is copied along with its backslash, so the quote in \" doesn't
            // end the string.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || isDigit(c)) {
            // Takes the longest run, valid or not: "1e400" is replaced, while "1e400-2" fails the
            // grammar and stays whole.
            std::size_t end = i;
            while (end < text.size() && isNumberCharacter(text[end]))
                ++end;
            const std::string_view token = text.substr(i, end - i);
            if (isJsonNumber(token) && tooLarge(token)) {
                out += replacement(token);
                changed = true;
            } else {
                out += token;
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

} // namespace qc
