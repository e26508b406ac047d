/*
 * Builds each model's path under one root folder and answers the installed tests from the file
 * system. The recognisers are judged by exact file size against the settings, the aligner by the
 * presence of its two files, and a language code must pass one check before it becomes part of a
 * path.
 */
#include "speech/models/ModelFiles.h"

#include "base/folders/StandardLocations.h"
#include "speech/models/ModelSettings.h"

namespace qc::speech {

std::filesystem::path modelsFolder()
{
    return files::applicationSupportFolder() / "Models";
}

std::filesystem::path whisperModelFile()
{
    return modelsFolder() / "whisper" / "ggml-large-v3-turbo-q5_0.bin";
}

bool whisperInstalled()
{
    std::error_code error;
    // A missing file sets `error` instead of throwing, and then reads as not installed.
    const auto size = std::filesystem::file_size(whisperModelFile(), error);
    // Changing the size setting makes a file already in place read as not installed.
    return !error && std::int64_t(size) == whisperSource().bytes;
}

std::filesystem::path parakeetFolder()
{
    return modelsFolder() / "parakeet-tdt-0.6b-v3";
}

std::filesystem::path parakeetModelFile()
{
    return parakeetFolder() / "ggml-parakeet-tdt-0.6b-v3-q8_0.bin";
}

bool parakeetInstalled()
{
    std::error_code error;
    const auto size = std::filesystem::file_size(parakeetModelFile(), error);
    return !error && std::int64_t(size) == parakeetSource().bytes;
}

bool validLanguageCode(std::string_view language)
{
    if (language.size() < 2 || language.size() > 3)
        return false;
    for (char c : language)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

std::optional<std::filesystem::path> alignerFolder(std::string_view language)
{
    if (!validLanguageCode(language))
        return std::nullopt;
    // Lower-case letters cannot form a separator or "..", so "fr" gives "aligner-fr" directly
    // under the models folder.
    return modelsFolder() / ("aligner-" + std::string(language));
}

bool alignerInstalled(std::string_view language)
{
    auto folder = alignerFolder(language);
    if (!folder)
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(*folder / alignerVocabName, error)
        && std::filesystem::is_regular_file(*folder / alignerModelName, error);
}

} // namespace qc::speech
