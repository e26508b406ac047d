#include "model/edits/EditStore.h"

#include "model/edits/EditMerge.h"
#include "model/edits/WriterLock.h"
#include "platform/files/AtomicFile.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace qc {
namespace {

std::optional<std::string> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

} // namespace

std::optional<std::map<EditStore::Location, EditDocument>>& EditStore::held()
{
    static std::optional<std::map<Location, EditDocument>> table;
    return table;
}

std::map<EditStore::Location, std::string>& EditStore::bases()
{
    static std::map<Location, std::string> table;
    return table;
}

EditStore::Location EditStore::location(const std::filesystem::path& folder)
{
    return folder / "edits.cast";
}

Result<std::optional<EditDocument>, EditStoreError> EditStore::load(const std::filesystem::path& folder)
{
    const Location where = location(folder);
    if (auto& h = held(); h) {
        if (auto it = h->find(where); it != h->end())
            return std::optional<EditDocument>(it->second);
    }
    std::error_code ec;
    if (std::filesystem::is_directory(where, ec))
        return std::optional<EditDocument>();
    auto bytes = readBytes(where);
    if (!bytes)
        return std::optional<EditDocument>();
    auto document = EditDocument::decode(*bytes);
    if (!document)
        return fail(EditStoreError{EditStoreError::Kind::unreadable, document.error()});
    bases().try_emplace(where, std::move(*bytes));
    return std::optional<EditDocument>(std::move(*document));
}

Result<void, EditStoreError> EditStore::save(const EditDocument& document, const std::filesystem::path& folder,
                                             std::stop_token stop)
{
    const Location where = location(folder);
    if (auto& h = held(); h) {
        (*h)[where] = document;
        return {};
    }
    if (stop.stop_requested())
        return fail(EditStoreError{EditStoreError::Kind::cancelled,
                                   "The edits weren't saved because the operation was cancelled."});
    auto encoded = document.encode();
    if (!encoded)
        return fail(EditStoreError{EditStoreError::Kind::unencodable, encoded.error()});
    std::string mine = std::move(*encoded);

    // Another writer of this file saves through the same steps; holding the folder's writer
    // lock while reading their text and replacing the file closes the gap in which a save in
    // between would otherwise be overwritten unmerged.
    WriterLock lock(folder);
    auto& table = bases();
    if (auto base = table.find(where); base != table.end()) {
        const auto theirs = readBytes(where);
        if (auto merged = EditMerge::merge(base->second, mine, theirs ? *theirs : base->second))
            mine = std::move(*merged);
    }
    if (auto written = files::writeAtomically(where, mine); !written)
        return fail(EditStoreError{EditStoreError::Kind::unwritable, "The edits couldn't be saved: " + written.error()});
    table[where] = std::move(mine);
    return {};
}

} // namespace qc
