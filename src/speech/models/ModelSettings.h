#pragma once

#include "platform/settings/Setting.h"

#include <cstdint>
#include <optional>
#include <string>

// Where speech models come from: addresses, digests and sizes are settings, so a published file
// that moves or changes needs no new build.
namespace qc::speech {

// The Whisper model file's address, its SHA-256 as 64 hexadecimal digits, and its size in bytes
// (the installed test compares the size). Without a digest the file is never downloaded: an
// unchecked model is never put in place.
inline constexpr StringSetting whisperModelURLSetting{
    "whisperModelURL", "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-large-v3-turbo-q5_0.bin"};
inline constexpr StringSetting whisperModelDigestSetting{"whisperModelSHA256", ""};
inline constexpr IntSetting whisperModelBytesSetting{"whisperModelBytes", 574041195, 1, std::int64_t(1) << 40};

// The folder address the word-timing aligners are served from ("aligner-<language>.json" and
// its parts); absent or empty means aligners cannot be downloaded.
inline constexpr StringSetting alignerModelsURLSetting{"alignerModelsURL", ""};

// The Parakeet model file (whisper.cpp's ggml form, 8-bit weights) in the same three settings.
inline constexpr StringSetting parakeetModelURLSetting{
    "parakeetModelURL", "https://huggingface.co/ggml-org/parakeet-GGUF/resolve/main/ggml-parakeet-tdt-0.6b-v3-q8_0.bin"};
inline constexpr StringSetting parakeetModelDigestSetting{"parakeetModelSHA256", ""};
inline constexpr IntSetting parakeetModelBytesSetting{"parakeetModelBytes", 498000000, 1, std::int64_t(1) << 40};

// Where one single-file model comes from.
struct ModelFileSource {
    std::string url;
    std::string sha256; // lower case
    std::int64_t bytes = 0;
};

// Read from the application's settings on every call. Any thread.
ModelFileSource whisperSource();
ModelFileSource parakeetSource();
std::optional<std::string> alignerDownloadBase();

} // namespace qc::speech
