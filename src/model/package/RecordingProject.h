#pragma once

#include "base/Result.h"
#include "model/package/RecordingsFolderError.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qc {

// One recording package: a folder "<name>.quellcast" holding the media and data files of a
// take under fixed names. A plain value; it owns nothing but the folder's path.
struct RecordingProject {
    std::filesystem::path folder;

    // The JSON data files of a package, in the order they are upgraded.
    enum class DataFile { edits, cursor, transcript, carets, face, image };
    static constexpr std::array<DataFile, 6> dataFiles{DataFile::edits, DataFile::cursor,
        DataFile::transcript, DataFile::carets, DataFile::face, DataFile::image};

    static constexpr std::string_view packageExtension = "quellcast";
    // The extension with its dot, as it ends a package folder's name.
    static constexpr std::string_view packageSuffix = ".quellcast";
    static constexpr std::string_view screenFileName = "screen.mov";
    static constexpr std::string_view cameraFileName = "camera.mov";
    // Left by the agent server while an agent edits the recording.
    static constexpr std::string_view agentWorkingMarkerName = ".claude-working";
    // Scratch folder inside a package that lies on another volume than the home folder.
    static constexpr std::string_view scratchFolderName = ".tmp";

    static std::string_view stem(DataFile file);
    // "<stem>.cast".
    static std::string fileName(DataFile file);
    // "<stem>.json", or "carets-visual.json" for the carets.
    static std::string legacyFileName(DataFile file);

    // The package's display name: the folder's name without ".quellcast" (an extension in
    // other letter case stays).
    std::string name() const;

    std::filesystem::path url(DataFile file) const { return folder / fileName(file); }
    std::filesystem::path screenURL() const { return folder / screenFileName; }
    std::filesystem::path cameraURL() const { return folder / cameraFileName; }
    // "cursor-<index>.png": the image of the pointer shape at that index of the pointer record.
    std::filesystem::path cursorImageURL(std::size_t index) const;

    // A fresh name for an imported voice recording: "external-audio-" and eight characters of
    // a new UUID, then the source's extension in lower case ("m4a" when it has none).
    static std::string externalAudioFileName(std::string_view sourceExtension);

    // Makes a new, empty package and returns it. `folder` defaults to the current recordings
    // folder; `name` is cleaned, and without one (or when it cleans to nothing) the package is
    // named "<prefix> yyyy-MM-dd at HH.mm.ss" in local time. A taken name gets " 2", " 3" and
    // so on; the name is claimed by creating the folder, so two takes started at once, in one
    // process or two, never share a package. Fails, with nothing made, when the folder's
    // external disk is away or the name cannot be a folder name; fails with the file system's
    // error when the folder cannot be created. Main thread.
    static Result<RecordingProject, RecordingsFolderError> makeNew(
        std::string_view prefix, const std::optional<std::filesystem::path>& folder,
        const std::optional<std::string>& name);

    // Whether `folder` holds a recording ("screen.mov" and "cursor.cast"), after upgrading
    // legacy file names in it. Any thread.
    static bool isRecording(const std::filesystem::path& folder);

    // Whether `folder` opens in the editor: a recording, or the package of a take whose pointer
    // record is still the journal it wrote as it ran, because "cursor.cast" could not be written
    // (a full disk). Any thread.
    static bool opens(const std::filesystem::path& folder);

    // For a package that opens without its "cursor.cast": tries once more to make it from the
    // journal, and when that fails too, the sentence that says so for its window. None for a
    // whole recording. Any thread.
    static std::optional<std::string> unfinished(const std::filesystem::path& folder);

    // For a package whose pointer record was made from the journal of a take that never ended
    // (Quellcast crashed or was killed, its display went away, or its record could not be
    // written): the sentence its window opens with, saying how much was kept and what was left
    // out, once; none for any other.
    // Any thread.
    static std::optional<std::string> endedEarly(const std::filesystem::path& folder);

    // Moves data files with legacy names to their current names, never replacing a file
    // that already has the current name, and makes the pointer record of a take that ended
    // without finishing from its journal (see PointerJournal::fold). Failures are ignored.
    // Any thread.
    static void upgradeFiles(const std::filesystem::path& folder);
    // Only the second half of that: the pointer record of a take that never ended, made from
    // its journal when no take writes it any more. True when a record was made. Any thread.
    static bool foldJournal(const std::filesystem::path& folder);

    bool operator==(const RecordingProject&) const = default;
};

} // namespace qc
