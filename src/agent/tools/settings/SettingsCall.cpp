/*
 * Turns raw tool arguments into checked values: numbers from 0 to 1, colours, and words brought to
 * the letter case that lookups expect.
 */
#include "agent/tools/settings/SettingsCall.h"

#include "agent/core/ToolArguments.h"

#include <QString>

#include <cctype>

namespace qc::agent::settings {

Result<std::optional<double>, McpError> unit(const Json& arguments, std::string_view key)
{
    const auto value = args::number(arguments, key);
    if (!value)
        return std::optional<double>();
    if (!(*value >= 0 && *value <= 1))
        return fail(McpError{std::string(key) + " must be 0 to 1."});
    return value;
}

std::optional<RGBAColor> hexColor(std::string_view text)
{
    const auto trimmed = [](char c) { return c == '#' || c == ' '; };
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    if (text.size() != 6)
        return std::nullopt;
    // Gathers the six digits into 24 bits, four at a time. "FF8000" gives 0xFF8000, which splits
    // below into 255, 128 and 0: red 1, green about 0.502, blue 0.
    unsigned value = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return RGBAColor{double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                     double(value & 0xFF) / 255.0, 1};
}

std::string capitalised(const std::string& text)
{
    QString out = QString::fromStdString(text).toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        // Only white space starts a new word, so "one_word" becomes "One_word".
        wordStart = c.isSpace();
    }
    return out.toStdString();
}

// Goes through QString so that accented letters are lowered too, which a byte-wise tolower would
// not do for UTF-8 text.
std::string lowered(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace qc::agent::settings
