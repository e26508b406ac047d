/*
 * Creates recording packages, names the files in them and decides whether a folder opens as a
 * recording. makeNew claims a free folder name by creating it. Before isRecording looks for the
 * screen file and the pointer record, it renames legacy files and folds a leftover pointer journal
 * into that record, so asking can change the disk. When the fold doesn't succeed, opens still
 * accepts the package by its journal, and unfinished tries once more and words the reason for the
 * user. endedEarly words the note kept about a take that was cut short.
 */
#include "model/package/RecordingProject.h"

#include "base/Uuid.h"
#include "model/package/RecordingsFolder.h"
#include "model/pointer/PointerJournal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qc {
namespace {

// Gives the prefix, a space and the local time as YYYY-MM-DD at HH.MM.SS, 22 characters that fit
// the buffer with room to spare. Two takes begun in the same second get the same name here; the
// count in makeNew tells them apart.
std::string dateName(std::string_view prefix)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Digits and separators are fixed: file names never follow the user's locale.
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d at %H.%M.%S", &local);
    return std::string(prefix) + " " + stamp;
}

std::string systemReason(const std::error_code& code)
{
    return code.message();
}

// The reason lands in the middle of a sentence, after "because" and before a full stop, so pass a
// clause such as "it is too long for a folder name".
RecordingsFolderError badName(const std::string& name, const std::string& why)
{
    return {"The name “" + name + "” can't be used for a recording because " + why +
                ". Choose another name.",
            std::make_error_code(std::errc::invalid_argument)};
}

// The start of a long name for a sentence, cut between characters.
std::string shortened(const std::string& name)
{
    // The limit counts bytes, so a name in a non-Latin script is cut after fewer than 40
    // characters.
    if (name.size() <= 40)
        return name;
    // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character fills bytes 39 to
    // 41, byte 40 is a continuation, so the cut moves back to 39 and drops the character whole.
    std::size_t end = 40;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end) + "…";
}

RecordingsFolderError cannotCreate(const std::filesystem::path& what, const std::error_code& code)
{
    return {"The folder “" + what.filename().string() + "” couldn't be created in “" +
                what.parent_path().string() + "”: " + systemReason(code) +
                ". Check that you may write there, or pick another Recordings folder in Settings ▸ Recordings.",
            code};
}

// Renames without ever replacing an existing file, also when another process creates the
// current name between our check and the rename.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag isn't supported here. Any other error, a taken name
    // included, is a real refusal and must not reach the fallback. The fallback adds the new name
    // before it removes the old one, so a stop in between leaves the file with two names rather
    // than none.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

std::string_view RecordingProject::stem(DataFile file)
{
    switch (file) {
    case DataFile::edits: return "edits";
    case DataFile::cursor: return "cursor";
    case DataFile::transcript: return "transcript";
    case DataFile::carets: return "carets";
    case DataFile::face: return "face";
    case DataFile::image: return "image";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers that warn about unhandled enumerators can point out a new one.
    return "edits";
}

std::string RecordingProject::fileName(DataFile file)
{
    return std::string(stem(file)) + ".cast";
}

std::string RecordingProject::legacyFileName(DataFile file)
{
    // The one legacy name that doesn't follow the stem: this file becomes "carets.cast", not
    // "carets-visual.cast".
    if (file == DataFile::carets)
        return "carets-visual.json";
    return std::string(stem(file)) + ".json";
}

std::string RecordingProject::name() const
{
    std::filesystem::path last = RecordingsFolder::standardized(folder).filename();
    // Only the package suffix is dropped. A plain folder called "Demo 1.2" has the extension ".2"
    // and keeps its full name.
    if (last.extension() == packageSuffix)
        return last.stem().string();
    return last.string();
}

std::filesystem::path RecordingProject::cursorImageURL(std::size_t index) const
{
    return folder / ("cursor-" + std::to_string(index) + ".png");
}

// ".WAV" gives "external-audio-", eight characters of a fresh UUID and ".wav"; an empty extension
// or a lone dot gives ".m4a". The random part keeps a newly added file from taking the name of an
// earlier one in practice.
std::string RecordingProject::externalAudioFileName(std::string_view sourceExtension)
{
    std::string extension(sourceExtension);
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    // Compared by ASCII range, not with tolower, so the locale has no say; other bytes stay as
    // they are.
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (extension.empty())
        extension = "m4a";
    return "external-audio-" + Uuid::make().string().substr(0, 8) + "." + extension;
}

Result<RecordingProject, RecordingsFolderError> RecordingProject::makeNew(
    std::string_view prefix, const std::optional<std::filesystem::path>& folder,
    const std::optional<std::string>& name)
{
    const std::filesystem::path target = RecordingsFolder::standardized(folder ? *folder : RecordingsFolder::current());
    // Comes before create_directories, so an unreachable target is reported without an attempt to
    // create it.
    if (auto reachable = RecordingsFolder::checkReachable(target); !reachable)
        return fail(reachable.error());

    // A given name can come out of cleanName empty; it then gets the dated name, just as if none
    // had been given.
    std::string base = name ? RecordingsFolder::cleanName(*name) : std::string();
    if (base.empty())
        base = dateName(prefix);
    const std::string extension(packageSuffix);
    // mkdir takes a C string, which ends at the first null: the folder would get a cut name
    // without its suffix. The message shows the part before the null.
    if (base.find('\0') != std::string::npos)
        return fail(badName(base.substr(0, base.find('\0')) + "…", "it contains a null character"));
    // NAME_MAX counts bytes and the suffix takes its share. Refusing here, before
    // create_directories, means that a hopeless name leaves no new folder behind.
    if (base.size() + extension.size() > NAME_MAX)
        return fail(badName(shortened(base), "it is too long for a folder name"));

    std::error_code error;
    std::filesystem::create_directories(target, error);
    if (error)
        return fail(cannotCreate(target, error));

    // Creating the folder is the test: whoever creates a name first owns it, so a name taken
    // by anything (a package, a plain file, another take starting at the same moment) moves
    // the count on.
    for (unsigned long number = 1;; ++number) {
        // The first try is the bare name, then come "Demo 2", "Demo 3" and so on; there is no
        // "Demo 1".
        std::string candidate = number == 1 ? base : base + " " + std::to_string(number);
        std::filesystem::path package = target / (candidate + extension);
        // The count makes the name longer: a base that just fits at 255 bytes with its suffix
        // needs 257 once " 2" is added.
        if (candidate.size() + extension.size() > NAME_MAX)
            return fail(badName(shortened(base), "it is too long for a folder name"));
        // The take is the user's alone: what the screen, the microphone and the keys gave goes
        // in a folder no one else may enter.
        if (::mkdir(package.c_str(), 0700) == 0)
            return RecordingProject{package};
        // A file system may allow less than NAME_MAX, which shows only when mkdir is tried.
        if (errno == ENAMETOOLONG)
            return fail(badName(shortened(base), "it is too long for a folder name"));
        // Only a taken name is worth another number. Any other error, such as a missing
        // permission, would come back for every candidate and the loop would not end.
        if (errno != EEXIST)
            return fail(cannotCreate(package, std::error_code(errno, std::generic_category())));
    }
}

void RecordingProject::upgradeFiles(const std::filesystem::path& folder)
{
    for (DataFile file : dataFiles) {
        std::filesystem::path legacy = folder / legacyFileName(file);
        std::filesystem::path current = folder / fileName(file);
        std::error_code error;
        // When both names exist, both files are left as they are. If the second check fails with
        // an error it counts as absent, but renameNoReplace still won't overwrite a file.
        if (std::filesystem::exists(legacy, error) && !std::filesystem::exists(current, error))
            renameNoReplace(legacy, current);
    }
    // Runs after the renames, so a legacy pointer record already carries the name that the journal
    // is folded into.
    foldJournal(folder);
}

bool RecordingProject::foldJournal(const std::filesystem::path& folder)
{
    // A take that ended without finishing (a crash, kill -9, a power cut) left its pointer
    // record as a journal: the package becomes a recording with what it holds.
    return PointerJournal::fold(folder / PointerJournal::fileName, folder / fileName(DataFile::cursor),
                                folder / screenFileName);
}

bool RecordingProject::isRecording(const std::filesystem::path& folder)
{
    // Must come first: a package with only "cursor.json" or a leftover journal has no
    // "cursor.cast" until this has run, and would be turned down.
    upgradeFiles(folder);
    std::error_code error;
    return std::filesystem::exists(folder / screenFileName, error) &&
        std::filesystem::exists(folder / fileName(DataFile::cursor), error);
}

bool RecordingProject::opens(const std::filesystem::path& folder)
{
    if (isRecording(folder))
        return true;
    std::error_code error;
    // Reached after isRecording has already tried the fold. A journal still left over means that
    // the pointer data exists but couldn't be saved as a record, for instance on a full disk, and
    // the package is accepted all the same.
    return std::filesystem::exists(folder / screenFileName, error)
        && PointerJournal::isLeftOver(folder / PointerJournal::fileName);
}

std::optional<std::string> RecordingProject::endedEarly(const std::filesystem::path& folder)
{
    // No note means that there is nothing to tell the user.
    const auto ended = PointerJournal::takeEndedEarly(folder / PointerJournal::endedEarlyFileName);
    if (!ended)
        return std::nullopt;
    char kept[32];
    std::snprintf(kept, sizeof kept, "%.1f s", ended->kept);
    std::string sentence = std::string("Recording stopped before the take could be finished (Quellcast crashed or was "
                                       "stopped, its display went away, or its disk was full). Everything up to then "
                                       "is kept (")
        + kept + ").";
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // Two separate counts give four cases: one entry and three lines name both, a single nonzero
    // count names only its own kind, and two zeros add no sentence.
    if (ended->leftOut && ended->unreadable)
        sentence += " Left out of its pointer record: "
            + count(ended->leftOut, "entry", "entries") + " outside the video's time, not finite or pauses of no "
              "length, and " + count(ended->unreadable, "line", "lines") + " that couldn't be read.";
    else if (ended->leftOut)
        sentence += " Left out of its pointer record: " + count(ended->leftOut, "entry", "entries")
            + " outside the video's time, not finite or pauses of no length.";
    else if (ended->unreadable)
        sentence += " Left out of its pointer record: " + count(ended->unreadable, "line", "lines")
            + " that couldn't be read.";
    return sentence;
}

std::optional<std::string> RecordingProject::unfinished(const std::filesystem::path& folder)
{
    const auto record = folder / fileName(DataFile::cursor);
    const auto journal = folder / PointerJournal::fileName;
    std::error_code error;
    // With the record in place, or without a leftover journal, nothing is waiting to be saved.
    if (std::filesystem::exists(record, error) || !PointerJournal::isLeftOver(journal))
        return std::nullopt;
    std::string failure;
    // One more try, this time asking for the reason. If it succeeds, the record is now on disk and
    // no message is due.
    if (PointerJournal::fold(journal, record, folder / screenFileName, &failure))
        return std::nullopt;
    // The fold can fail without giving a reason; this sentence stands in so that the message still
    // names the file and folder.
    if (failure.empty())
        failure = "The file \u201c" + fileName(DataFile::cursor) + "\u201d couldn't be written in \u201c"
            + folder.string() + "\u201d.";
    return "This recording opened from what its take wrote as it ran: its pointer record couldn't be saved yet. "
        + failure + " It is saved in full the next time it opens with room on the disk.";
}

} // namespace qc
