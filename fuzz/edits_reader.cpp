// Reads arbitrary bytes as an edits file. Whatever reads must write, and what is written must
// read back as the same document.
#include "model/edits/EditDocument.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = qc::EditDocument::decode(text);
    if (!document)
        return 0;
    auto written = document->encode();
    if (!written) {
        std::fprintf(stderr, "a document that was read cannot be written: %s\n", written.error().c_str());
        __builtin_trap();
    }
    auto again = qc::EditDocument::decode(*written);
    if (!again || !(*again == *document)) {
        std::fprintf(stderr, "a written document does not read back the same\n");
        __builtin_trap();
    }
    return 0;
}
