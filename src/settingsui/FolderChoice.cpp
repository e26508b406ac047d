/*
 * Turns a folder path into the text the folder row shows, the sentence that refuses it and the
 * text that is stored for it. The functions keep no state and first pass each path through
 * RecordingsFolder::standardized, so that comparing, checking and storing work on one form.
 * Checking a folder writes to it for a moment.
 */
#include "settingsui/FolderChoice.h"

#include "model/package/RecordingsFolder.h"

#include <fcntl.h>
#include <unistd.h>

namespace qc::settingsui {

namespace fs = std::filesystem;

QString displayPath(const fs::path& folder, const fs::path& home)
{
    const fs::path path = RecordingsFolder::standardized(folder);
    const fs::path base = RecordingsFolder::standardized(home);
    // Compared by whole components, so that "/home/bobby" is not taken to be inside "/home/bob".
    auto inside = path.begin();
    // For home "/home/bob" and "/home/bob/Videos/Takes" the loop ends with `inside` at "Videos",
    // which gives "~/Videos/Takes". A path that runs out first, such as "/home", is shown whole.
    for (auto part = base.begin(); part != base.end(); ++part, ++inside)
        if (inside == path.end() || *inside != *part)
            return QString::fromStdString(path.string());
    fs::path rest;
    for (; inside != path.end(); ++inside)
        rest /= *inside;
    return rest.empty() ? QStringLiteral("~") : QStringLiteral("~/") + QString::fromStdString(rest.string());
}

std::optional<QString> folderProblem(const fs::path& folder, const files::MountRoots& roots)
{
    const fs::path path = RecordingsFolder::standardized(folder);
    const QString shown = QString::fromStdString(path.string());
    // Asked before existence, because a folder on an unplugged disk would otherwise be reported as
    // one that doesn't exist.
    if (const auto disk = files::externalDiskOf(path, roots); disk && !files::isMounted(*disk, roots))
        return QStringLiteral("The disk “%1” isn't connected. Connect it, or choose a folder on a connected disk.")
            .arg(QString::fromStdString(disk->name));
    std::error_code error;
    if (!fs::exists(path, error))
        return QStringLiteral("The folder “%1” doesn't exist. Choose a folder that exists.").arg(shown);
    if (!fs::is_directory(path, error))
        return QStringLiteral("“%1” isn't a folder. Choose a folder.").arg(shown);
    // A real file is made and removed: permission bits alone say nothing of read-only disks,
    // access lists or the administrator, who passes every bit test.
    const fs::path probe = path / (".quellcast-write-check-" + std::to_string(::getpid()));
    // O_EXCL makes the open fail if the name is already there, so the unlink below only removes a
    // file made here.
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return QStringLiteral("Quellcast can't save in “%1” because new files can't be written there. "
                              "Choose a folder you can write to.")
            .arg(shown);
    ::close(file);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::string storedChoice(const fs::path& chosen)
{
    const fs::path path = RecordingsFolder::standardized(chosen);
    // Both sides are standardized, so another spelling of the standard folder is recognised too.
    return path == RecordingsFolder::standardized(RecordingsFolder::standard()) ? std::string() : path.string();
}

} // namespace qc::settingsui
