/*
 * Maps each kind of model to its display texts, its availability and installed tests, and the
 * folder that removing it deletes. A model value holds just its kind and language; sizes and
 * states are looked up through the settings and the file system when asked for.
 */
#include "speech/models/SpeechModel.h"

#include "base/log/Log.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace qc::speech {

std::string SpeechModel::title() const
{
    switch (kind) {
    case Kind::parakeet:
        return "Speech recognition (Parakeet)";
    case Kind::whisper:
        return "French speech recognition (Whisper)";
    case Kind::aligner:
        return language == "fr" ? "Word timing (French)" : "Word timing (English)";
    }
    // Reached only if `kind` holds no listed value; without a default case, compilers can warn
    // when a new kind is not handled.
    return {};
}

std::string SpeechModel::noun() const
{
    switch (kind) {
    case Kind::whisper:
        return "French speech";
    case Kind::aligner:
        return "word-timing";
    case Kind::parakeet:
        break;
    }
    return "speech";
}

namespace {

// A file's size in whole megabytes of a million bytes, as downloads are told.
std::string megabytes(std::int64_t bytes)
{
    // Adding half a million before the integer division rounds to the nearest: 668,757,119 becomes
    // 669,257,119 and gives 669. The minimum of 1 keeps a tiny file from showing as "0 MB".
    return std::to_string(std::max<std::int64_t>(1, (bytes + 500'000) / 1'000'000)) + " MB";
}

} // namespace

std::string SpeechModel::sizeLabel() const
{
    switch (kind) {
    case Kind::parakeet:
        return megabytes(parakeetSource().bytes);
    case Kind::whisper:
        return megabytes(whisperSource().bytes);
    case Kind::aligner:
        return language == "fr" ? "600 MB" : "180 MB";
    }
    return {};
}

bool SpeechModel::isAvailable() const
{
    // An unchecked model is never put in place: the recognisers need a digest to download.
    switch (kind) {
    case Kind::parakeet:
        // A SHA-256 in hexadecimal has 64 digits, so an empty or shortened digest makes the model
        // unavailable.
        return parakeetSource().sha256.size() == 64;
    case Kind::whisper:
        return whisperSource().sha256.size() == 64;
    case Kind::aligner:
        return validLanguageCode(language) && alignerDownloadBase().has_value();
    }
    return false;
}

bool SpeechModel::isInstalled() const
{
    switch (kind) {
    case Kind::parakeet:
        return parakeetInstalled();
    case Kind::whisper:
        return whisperInstalled();
    case Kind::aligner:
        return alignerInstalled(language);
    }
    return false;
}

void SpeechModel::remove() const
{
    std::optional<std::filesystem::path> folder;
    switch (kind) {
    case Kind::parakeet:
        folder = parakeetFolder();
        break;
    case Kind::whisper:
        // The whole folder around the model file goes, with anything else in it.
        folder = whisperModelFile().parent_path();
        break;
    case Kind::aligner:
        folder = alignerFolder(language); // none for a code that could name another folder
        break;
    }
    if (folder) {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
    }
    // Written also when there was no folder to delete or the deletion failed.
    Log::write("speech models: removed " + title());
}

} // namespace qc::speech
