#include "model/edits/HugeNumbers.h"

#include "platform/files/HugeJsonNumbers.h"
#include "platform/files/LimitedJson.h"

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

// The text with every number too large for a double turned into a placeholder string; none
// when there is none.
std::optional<std::string> withPlaceholders(std::string_view text)
{
    return replaceHugeNumbers(text, [](std::string_view number) { return '"' + prefix() + std::string(number) + '"'; });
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
