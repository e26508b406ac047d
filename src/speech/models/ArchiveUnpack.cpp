/*
 * Unpacks a zip entry by entry, checking each entry's name, kind and declared size before creating
 * anything for it, then counting the bytes as they are written. One running total covers the whole
 * archive. The first problem ends the work with a reason, and earlier entries stay on disk.
 */
#include "speech/models/ArchiveUnpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <memory>
#include <vector>

namespace qc::speech {

namespace {

// A relative name of plain components: no root, no "..", no ".", nothing empty.
bool safeName(const std::string& name)
{
    // A backslash is refused everywhere because some platforms read it as a separator.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path path(name);
    if (path.has_root_path())
        return false;
    // Whole components are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : path)
        if (part == ".." || part == ".")
            return false;
    return true;
}

} // namespace

std::optional<std::string> unpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                                         std::uint64_t maxBytes)
{
    std::unique_ptr<struct archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    // Zip is the only format enabled, so libarchive accepts no other kind here.
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), archive.c_str(), 1 << 16) != ARCHIVE_OK)
        return "the archive couldn't be opened: " + std::string(archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "");
    std::uint64_t total = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            return std::nullopt;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return "the archive is damaged";
        const char* rawName = archive_entry_pathname(entry);
        std::string name = rawName ? rawName : "";
        // Zip folder entries end in a slash. Trimming turns "a/" into "a", and a bare "/" into an
        // empty name, which is refused next.
        while (name.ends_with('/'))
            name.pop_back();
        if (!safeName(name))
            return "an entry's name leaves the folder: " + name;
        // A link unpacked earlier could lead a later, harmless-looking name out of the
        // destination.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return "an entry is a link: " + name;
        const auto type = archive_entry_filetype(entry);
        const auto target = destination / name;
        if (type == AE_IFDIR) {
            std::error_code error;
            std::filesystem::create_directories(target, error);
            if (error)
                return "a folder couldn't be made: " + name;
            continue;
        }
        if (type != AE_IFREG)
            return "an entry is not a plain file: " + name;
        // Stops before the entry is written: with a limit of 100 and 60 already out, a declared 50
        // is refused. An entry may also state no size, and then only the count below applies.
        if (archive_entry_size_is_set(entry)) {
            const auto declared = std::uint64_t(std::max<la_int64_t>(0, archive_entry_size(entry)));
            if (declared > maxBytes || total + declared > maxBytes)
                return "the archive unpacks to more than its manifest allows";
        }
        std::error_code error;
        // An archive need not list its folders, so a file's parents are made here.
        std::filesystem::create_directories(target.parent_path(), error);
        // Must come before the file is opened, since opening truncates and would wipe the earlier
        // entry.
        if (std::filesystem::exists(target, error))
            return "an entry is named twice: " + name;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out)
            return "a file couldn't be written: " + name;
        for (;;) {
            const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0)
                return "the archive is damaged";
            total += std::uint64_t(n);
            if (total > maxBytes) // the declared size may lie: count what really comes out
                return "the archive unpacks to more than its manifest allows";
            out.write(buffer.data(), n);
        }
        // Closing flushes the last buffered bytes, so a full disk may show only now; the stream is
        // tested after it.
        out.close();
        if (!out)
            return "a file couldn't be written: " + name;
    }
}

} // namespace qc::speech
