#include "model/edits/HugeNumbers.h"

#include "platform/files/LimitedJson.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <random>

namespace qc::huge_numbers {
namespace {

// The placeholder's fixed start, unguessable from outside the process, so that no string a
// file holds is ever taken for a placeholder. Then comes the number's own text.
const std::string& prefix()
{
    static const std::string text = [] {
        std::random_device random;
        const char* const digits = "0123456789abcdef";
        std::string p = "~qc-number-";
        for (int i = 0; i < 24; ++i)
            p += digits[random() % 16];
        return p + ":";
    }();
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text(number);
    return !std::isfinite(::strtod_l(text.c_str(), nullptr, c));
}

// The text with every number too large for a double turned into a placeholder string; none
// when there is none.
std::optional<std::string> withPlaceholders(std::string_view text)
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
            std::size_t end = i;
            while (end < text.size()
                   && (isDigit(text[end]) || text[end] == '-' || text[end] == '+' || text[end] == '.'
                       || text[end] == 'e' || text[end] == 'E'))
                ++end;
            const std::string_view token = text.substr(i, end - i);
            if (isJsonNumber(token) && tooLarge(token)) {
                out += '"';
                out += prefix();
                out += token;
                out += '"';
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

} // namespace

Result<nlohmann::json, std::string> parse(std::string_view text)
{
    auto parsed = parseLimitedJson(text);
    if (parsed)
        return parsed;
    // Only a text the parser refused can hold such a number; look for one only then.
    if (auto marked = withPlaceholders(text))
        if (auto again = parseLimitedJson(*marked))
            return again;
    return parsed;
}

bool isPlaceholder(const nlohmann::json& value)
{
    return value.is_string() && value.get_ref<const std::string&>().starts_with(prefix());
}

bool containsPlaceholder(const nlohmann::json& value)
{
    if (value.is_string())
        return isPlaceholder(value);
    if (value.is_structured())
        for (const auto& child : value)
            if (containsPlaceholder(child))
                return true;
    return false;
}

nlohmann::json withoutPlaceholders(const nlohmann::json& value)
{
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, child] : value.items())
            if (!isPlaceholder(child))
                out[key] = withoutPlaceholders(child);
        return out;
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& child : value)
            if (!isPlaceholder(child))
                out.push_back(withoutPlaceholders(child));
        return out;
    }
    return value;
}

std::string restored(std::string text)
{
    const std::string start = "\"" + prefix();
    std::size_t at = 0;
    while ((at = text.find(start, at)) != std::string::npos) {
        const std::size_t close = text.find('"', at + start.size());
        if (close == std::string::npos)
            break;
        // The placeholder's content is the number text: no quote or backslash can occur in it.
        const std::string number = text.substr(at + start.size(), close - at - start.size());
        text.replace(at, close + 1 - at, number);
        at += number.size();
    }
    return text;
}

} // namespace qc::huge_numbers
