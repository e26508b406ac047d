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
//
// The file is whisper.cpp's own conversion, "ggml-large-v3-turbo-q5_0.bin" in the ggerganov/whisper.cpp
// repository of the model host, pinned to revision 5359861c739e955e79d9a303bcbc70fb988958b1 so
// that the digest cannot drift under a moved "main". Size and digest are the host's LFS object
// for that file; they were read from two independent public projects that pin the same file
// (an Electron recorder's model table and a Rust model catalogue, both at this revision, 574_041_195
// bytes, 3942…a7e2) and agree with several more that pin it at "main".
inline constexpr StringSetting whisperModelURLSetting{
    "whisperModelURL", "https://huggingface.co/ggerganov/whisper.cpp/resolve/5359861c739e955e79d9a303bcbc70fb988958b1/"
                       "ggml-large-v3-turbo-q5_0.bin"};
inline constexpr StringSetting whisperModelDigestSetting{
    "whisperModelSHA256", "394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2"};
inline constexpr IntSetting whisperModelBytesSetting{"whisperModelBytes", 574041195, 1, std::int64_t(1) << 40};

// The folder address the word-timing aligners are served from ("aligner-<language>.json" and
// its parts); absent or empty means aligners cannot be downloaded. No public host serves
// aligners in this form (a manifest with its archive parts), so it is empty: the Speech page
// says so and word times come from the recogniser and the voice's loudness.
inline constexpr StringSetting alignerModelsURLSetting{"alignerModelsURL", ""};

// The Parakeet model file in the same three settings: whisper.cpp's ggml form with 8-bit weights,
// the file its Parakeet runner reads. The bundled whisper.cpp source names where it is published
// (its scripts/upload-parakeet.py uploads "ggml-parakeet-tdt-0.6b-v3-q8_0.bin" to the model host's
// ggml-org/parakeet-GGUF repository, and its parakeet-cli README downloads from there). The address
// is pinned to revision 35156454d1a39de06863303dd209fd2bed6ee079; size and digest are the host's
// LFS object for that revision, as pinned by independent public projects (a Rust model catalogue
// at this revision and a conversion note that rebuilt the file byte for byte and compared it with
// the host's digest; several more at "main" agree): 668_757_119 bytes, 4d64…600e.
inline constexpr StringSetting parakeetModelURLSetting{
    "parakeetModelURL", "https://huggingface.co/ggml-org/parakeet-GGUF/resolve/35156454d1a39de06863303dd209fd2bed6ee079/"
                        "ggml-parakeet-tdt-0.6b-v3-q8_0.bin"};
inline constexpr StringSetting parakeetModelDigestSetting{
    "parakeetModelSHA256", "4d64e9e96c2792186d072fde0034df0ad670cf680a2f53069052ead827fd600e"};
inline constexpr IntSetting parakeetModelBytesSetting{"parakeetModelBytes", 668757119, 1, std::int64_t(1) << 40};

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
