#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the downloaded speech models live, and whether each is installed: the tests read the
// files each time, nothing is cached.
namespace qc::speech {

// Application Support + "Models" (~/.local/share/Quellcast/Models).
std::filesystem::path modelsFolder();

// "Models/whisper/ggml-large-v3-turbo-q5_0.bin".
std::filesystem::path whisperModelFile();
// The file exists and its size is exactly the size the settings give.
bool whisperInstalled();

// "Models/parakeet-tdt-0.6b-v3".
std::filesystem::path parakeetFolder();
// "Models/parakeet-tdt-0.6b-v3/ggml-parakeet-tdt-0.6b-v3-q8_0.bin".
std::filesystem::path parakeetModelFile();
// The file exists and its size is exactly the size the settings give.
bool parakeetInstalled();

// Whether `language` is a plain language code, two or three lower-case letters: only such a
// code may name a folder that removing a model deletes.
bool validLanguageCode(std::string_view language);
// "Models/aligner-<language>", or none for a code that is not a plain language code.
std::optional<std::filesystem::path> alignerFolder(std::string_view language);
// "vocab.json" and the acoustic model ("model.pt", TorchScript) are in the aligner's folder.
bool alignerInstalled(std::string_view language);

inline constexpr std::string_view alignerVocabName = "vocab.json";
inline constexpr std::string_view alignerModelName = "model.pt";

} // namespace qc::speech
