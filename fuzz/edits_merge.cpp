// Merges three arbitrary texts, cut from the input at two 0x00 bytes (missing parts are empty).
// A merge that gives a result must give a readable document that keeps every item all three
// documents have; merging a text with itself changes nothing that it reads as.
#include "model/edits/EditDocument.h"
#include "model/edits/EditMerge.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>

namespace {

// The ids of the items of the lists whose items the merge pairs by id. Webcam sections are left
// out: sections that two sides moved close together are joined into one when read.
std::set<std::string> itemIds(const qc::EditDocument& d)
{
    std::set<std::string> ids;
    auto add = [&](const char* list, const auto& items) {
        for (const auto& item : items)
            ids.insert(std::string(list) + " " + item.id.string());
    };
    add("zooms", d.zooms);
    add("typing", d.typing);
    add("cuts", d.cuts);
    add("cursorHides", d.cursorHides);
    add("holds", d.holds);
    add("highlights", d.highlights);
    if (d.cursorKeyframes)
        add("cursorKeyframes", *d.cursorKeyframes);
    return ids;
}

std::string_view nextPart(std::string_view& rest)
{
    const auto cut = rest.find('\0');
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view base = nextPart(rest);
    const std::string_view mine = nextPart(rest);
    const std::string_view theirs = rest;

    if (auto merged = qc::EditMerge::merge(base, mine, theirs)) {
        if (!qc::EditDocument::decode(*merged)) {
            std::fprintf(stderr, "a merge result does not read as a document\n");
            __builtin_trap();
        }
    }

    // As the store merges: mine is a document this version wrote. An item that no side deleted
    // is never lost, whatever the sides changed in it.
    const auto b = qc::EditDocument::decode(base);
    const auto m = qc::EditDocument::decode(mine);
    const auto t = qc::EditDocument::decode(theirs);
    std::optional<std::string> written;
    if (m)
        if (auto encoded = m->encode())
            written = std::move(*encoded);
    if (b && t && written) {
        const auto merged = qc::EditMerge::merge(base, *written, theirs);
        std::optional<qc::EditDocument> result;
        if (merged)
            if (auto read = qc::EditDocument::decode(*merged))
                result = std::move(*read);
        if (!result) {
            std::fprintf(stderr, "documents that read did not merge\n");
            __builtin_trap();
        }
        const auto kept = itemIds(*result);
        const auto inMine = itemIds(*m);
        const auto inTheirs = itemIds(*t);
        for (const auto& id : itemIds(*b))
            if (inMine.count(id) && inTheirs.count(id) && !kept.count(id)) {
                std::fprintf(stderr, "the merge lost %s, which every side has\n", id.c_str());
                __builtin_trap();
            }
    }

    // With nothing changed on either side, the result reads as the same document.
    if (auto document = qc::EditDocument::decode(base)) {
        auto merged = qc::EditMerge::merge(base, base, base);
        if (!merged || !(*qc::EditDocument::decode(*merged) == *document)) {
            std::fprintf(stderr, "merging a document with itself changed it\n");
            __builtin_trap();
        }
    }
    return 0;
}
