/*
 * Decides where a take's package and its temporary files go, and makes paths and user-given names
 * fit for that. The chosen folder is read from the settings at each call and passes through
 * standardized, so that the comparison with the default folder works on one spelling of a path.
 * Scratch space hangs on a volume test: a package on another volume gets its own scratch folder,
 * which several users may share and which goes away with its last file. The text helpers at the
 * top serve only cleanName.
 */
#include "model/package/RecordingsFolder.h"

#include "model/package/RecordingProject.h"
#include "base/folders/StandardLocations.h"
#include "platform/files/PrivateFiles.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qc {
namespace {

// Only the main thread reads and writes it.
std::optional<NextTake> nextTake;

// Judges by the lead byte alone: 0xC3 gives 2, 0xE2 gives 3. A continuation byte (0x80 to 0xBF)
// gives 1, which decodeAt then turns into U+FFFD.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The caller must keep `at + length` within the text; no bounds are checked here.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t length)
{
    char32_t codePoint = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return codePoint < 0x80 ? codePoint : 0xFFFD; // a stray byte is not a character
    // Drops the length marker from the lead byte: for three bytes the mask is 0x0F, so E2 80 A8
    // starts as 0x02 and the loop below builds 0x2028, the line separator.
    codePoint &= 0x7F >> length;
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return codePoint;
}

// White space and line breaks, Unicode's as well as ASCII's.
bool isBlank(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
        (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
        c == 0x205F || c == 0x3000;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty()) {
        // A sequence cut off by the end of the text is clipped to the bytes that are there, so
        // decodeAt never reads past them.
        std::size_t length = std::min(utf8Length(static_cast<unsigned char>(text.front())), text.size());
        if (!isBlank(decodeAt(text, 0, length)))
            break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        // Characters have to be found backwards here: step over continuation bytes to a lead byte,
        // then require that its announced length equals the bytes walked. For E2 80 83 that is two
        // steps back and a length of 3. Malformed endings stop the trimming and stay in the text.
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t length = text.size() - start;
        if (length != utf8Length(static_cast<unsigned char>(text[start])) || !isBlank(decodeAt(text, start, length)))
            break;
        text.remove_suffix(length);
    }
    return text;
}

// Only `text` is folded to lower case, so `suffix` must be given in lower case.
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    std::string_view end = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

} // namespace

std::filesystem::path RecordingsFolder::standardized(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, ignored);
    std::filesystem::path normal = absolute.lexically_normal();
    // After normalizing, "/a/b/" still ends in a slash and has an empty file name; its parent path
    // is "/a/b". The second test leaves a bare root as it is.
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

std::filesystem::path RecordingsFolder::standard()
{
    return files::moviesFolder() / "Quellcast";
}

std::filesystem::path RecordingsFolder::current()
{
    std::string chosen = SettingsStore::application().get(setting);
    if (chosen.empty())
        return standard();
    return standardized(chosen);
}

bool RecordingsFolder::isCustom()
{
    // Compares text, not the folders on disk: a link that leads to the default folder counts as
    // custom.
    return current().string() != standardized(standard()).string();
}

std::vector<std::filesystem::path> RecordingsFolder::all()
{
    std::vector<std::filesystem::path> folders{standard()};
    if (isCustom())
        folders.push_back(current());
    return folders;
}

const std::optional<NextTake>& RecordingsFolder::next()
{
    return nextTake;
}

void RecordingsFolder::setNext(std::optional<NextTake> next)
{
    nextTake = std::move(next);
}

std::optional<NextTake> RecordingsFolder::takeNext()
{
    return std::exchange(nextTake, std::nullopt);
}

std::filesystem::path RecordingsFolder::scratch(const std::optional<std::filesystem::path>& folder)
{
    // `folder` is the package itself, not the recordings folder that holds it.
    if (!folder || !onOtherVolume(*folder))
        return files::privateScratchFolder();
    std::filesystem::path inside = *folder / RecordingProject::scratchFolderName;
    (void)files::makePrivateFolder(inside);
    return inside;
}

void RecordingsFolder::removeScratchFile(const std::filesystem::path& file)
{
    std::error_code ignored;
    // The file has to go first, since the scratch folder can only be removed once it is empty.
    std::filesystem::remove(file, ignored);
    releaseScratch(file.parent_path());
}

void RecordingsFolder::releaseScratch(const std::filesystem::path& scratchFolder)
{
    // Only a package's own scratch folder, and only when empty: rmdir refuses any other.
    if (scratchFolder.filename() == RecordingProject::scratchFolderName)
        ::rmdir(scratchFolder.c_str());
}

void RecordingsFolder::keepScratch(const std::filesystem::path& scratchFolder)
{
    // When the folder is still there, mkdir fails and changes nothing, so calling this before each
    // file does no harm.
    if (scratchFolder.filename() == RecordingProject::scratchFolderName)
        ::mkdir(scratchFolder.c_str(), files::privateFolderMode);
}

bool RecordingsFolder::onOtherVolume(const std::filesystem::path& folder)
{
    std::filesystem::path existing = standardized(folder);
    std::error_code error;
    // The folder may not have been made yet, so climb to the nearest one that exists: with only
    // "/a" present, "/a/b/c" is judged by "/a". The climb ends at the root.
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path())
        existing = existing.parent_path();
    auto here = files::volumeId(existing);
    auto home = files::volumeId(files::homeFolder());
    return here && home && *here != *home;
}

Result<void, RecordingsFolderError> RecordingsFolder::checkReachable(
    const std::filesystem::path& folder, const files::MountRoots& roots)
{
    // A folder that lies on no external disk passes without a mount check.
    auto disk = files::externalDiskOf(standardized(folder), roots);
    if (!disk || files::isMounted(*disk, roots))
        return {};
    return fail(RecordingsFolderError{
        "The disk “" + disk->name + "” isn't connected, so there's nowhere to save the recording (" +
            folder.string() + "). Connect it, or pick another Recordings folder in Settings ▸ Recordings.",
        {}});
}

std::string RecordingsFolder::cleanName(std::string_view name)
{
    // Trimming comes before the suffix test, or a blank after ".quellcast" would hide it. "
    // ../Demo.QUELLCAST " becomes "../Demo", then "..-Demo", then "-Demo".
    std::string cleaned(trimmed(name));
    const std::string_view extension = RecordingProject::packageSuffix;
    if (endsWithIgnoringCase(cleaned, extension))
        cleaned.resize(cleaned.size() - extension.size());
    for (char& c : cleaned) {
        if (c == '/' || c == ':')
            c = '-';
    }
    // A leading dot would make the folder hidden. A name of nothing but dots is erased whole, so
    // callers must expect an empty result.
    std::size_t dots = cleaned.find_first_not_of('.');
    cleaned.erase(0, dots == std::string::npos ? cleaned.size() : dots);
    return cleaned;
}

} // namespace qc
