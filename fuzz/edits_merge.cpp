// Merges three arbitrary texts, cut from the input at two 0x00 bytes (missing parts are empty).
// A merge that gives a result must give a readable document; merging a text with itself
// changes nothing that it reads as.
#include "model/edits/EditDocument.h"
#include "model/edits/EditMerge.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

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
