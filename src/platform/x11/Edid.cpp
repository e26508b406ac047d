/*
 * Turns the raw EDID bytes of a monitor into a title that a user can recognise. parseEdid
 * validates the base block and takes the maker id and the model text from it, makerName looks the
 * id up in a tab-separated list on disk, and monitorTitle joins both or falls back to the output
 * name. The functions share no state; the caller hands the result of one to the next.
 */
#include "platform/x11/Edid.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <numeric>
#include <string_view>

namespace qc::x11 {

namespace {

constexpr std::array<std::uint8_t, 8> header{0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};

std::string trimmed(std::string text)
{
    const auto printable = [](unsigned char c) { return std::isgraph(c) != 0; };
    const auto first = std::find_if(text.begin(), text.end(), printable);
    // base() of the reverse search is one past the last visible character. For blank text, first
    // is the end and last the beginning, so the comparison below yields an empty string. Spaces
    // between words stay.
    const auto last = std::find_if(text.rbegin(), text.rend(), printable).base();
    return first < last ? std::string(first, last) : std::string();
}

// "Samsung Electric Company" reads "Samsung", "Dell Inc." reads "Dell".
std::string plainMaker(const std::string& maker)
{
    static constexpr std::array<std::string_view, 17> suffixes{
        "Inc", "Inc.", "Corp", "Corp.", "Corporation", "Co", "Co.", "Ltd", "Ltd.", "Limited", "Company", "GmbH",
        "AG", "LLC", "Electronics", "Electric", "Group"};
    std::string name = maker;
    // Each round drops one trailing word: "Samsung Electric Company" loses "Company", then
    // "Electric". A single word left without a space is returned even when it is in the list.
    while (true) {
        const auto space = name.rfind(' ');
        if (space == std::string::npos)
            return name;
        std::string_view last(name.c_str() + space + 1);
        if (!last.empty() && last.back() == ',')
            last.remove_suffix(1);
        if (std::find(suffixes.begin(), suffixes.end(), last) == suffixes.end())
            return name;
        name.erase(space);
        while (!name.empty() && (name.back() == ',' || name.back() == ' '))
            name.pop_back();
    }
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

std::optional<EdidNames> parseEdid(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 128 || !std::equal(header.begin(), header.end(), bytes.begin()))
        return std::nullopt;
    // The checksum byte is part of the sum, so an intact block adds up to a multiple of 256.
    if (std::accumulate(bytes.begin(), bytes.begin() + 128, 0u) % 256 != 0)
        return std::nullopt;
    EdidNames names;
    // Three letters of five bits each, 1 standing for "A".
    const unsigned id = (unsigned(bytes[8]) << 8) | bytes[9];
    // Bytes 0x10 0xac give 0x10ac, whose five-bit groups are 4, 5 and 12: "DEL".
    for (int shift : {10, 5, 0}) {
        const unsigned letter = (id >> shift) & 0x1f;
        // Letters gathered before a bad one are dropped too, so the id has three letters or none.
        if (letter < 1 || letter > 26) {
            names.maker.clear();
            break;
        }
        names.maker += char('A' + letter - 1);
    }
    // Four 18-byte descriptors; a display descriptor tagged 0xfc holds the monitor's name.
    for (std::size_t at = 54; at + 18 <= 126; at += 18) {
        // Two leading zero bytes tell a display descriptor from a detailed timing, which starts
        // with its pixel clock.
        if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 3] != 0xfc)
            continue;
        std::string text;
        for (std::size_t i = at + 5; i < at + 18 && bytes[i] != 0x0a; ++i)
            text += std::isprint(bytes[i]) ? char(bytes[i]) : ' ';
        names.model = trimmed(text);
        break;
    }
    return names;
}

std::optional<std::string> makerName(const std::string& pnpId, const std::filesystem::path& list)
{
    if (pnpId.size() != 3)
        return std::nullopt;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        // The length check guarantees text after the tab before line[3] is read.
        if (line.size() > 4 && line.compare(0, 3, pnpId) == 0 && line[3] == '\t') {
            std::string name = trimmed(line.substr(4));
            if (!name.empty())
                return name;
        }
    }
    return std::nullopt;
}

std::string monitorTitle(const std::optional<EdidNames>& edid, const std::optional<std::string>& maker,
                         const std::string& outputName)
{
    if (!edid || edid->model.empty())
        return outputName;
    if (!maker)
        return edid->model;
    // "DELL U2720Q" already names Dell.
    const std::string shortMaker = plainMaker(*maker);
    const std::string model = lower(edid->model);
    // With maker "LG Electronics", the model "LG ULTRAWIDE" starts with the shortened "LG" and
    // stands alone.
    if (model.starts_with(lower(shortMaker)) || model.starts_with(lower(edid->maker)))
        return edid->model;
    return shortMaker + " " + edid->model;
}

} // namespace qc::x11
