#pragma once

#include "base/Result.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/SpeechFailure.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qc::speech {

// An incremental SHA-256 whose digest is written as 64 lower-case hexadecimal digits.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const void* bytes, std::size_t size);
    std::string hex();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether an address may be fetched: HTTPS anywhere, plain HTTP only from 127.0.0.1 (the tests'
// local server). Anything else (other schemes, plain HTTP elsewhere) is refused.
bool downloadAllowed(const std::string& url);

// One address appended to a folder address as a single path component.
std::string joinedURL(const std::string& base, const std::string& name);

struct TransferLimits {
    std::uint64_t maxBytes = std::uint64_t(1) << 40; // more than this is refused as damaged
};

// Fetches `url` and appends its body to the open file at `destination`, feeding `hash`.
// `progress` gets the fraction of this transfer when the server sends a length. Returns the
// HTTP status. Fails with `cancelled` when `control` is cancelled meanwhile, `corrupt` when the
// body grows past the limit or ends before its announced length, `notHosted` for an address
// that is not allowed, and a sentence for network errors. Blocks: a worker thread.
Result<long, SpeechFailure> transferToFile(const std::string& url, const std::filesystem::path& destination,
                                           Sha256* hash, const SpeechControl* control,
                                           const std::function<void(double)>& progress, TransferLimits limits = {});

// Fetches a small body (a manifest) into memory, at most `maxBytes`.
Result<std::pair<long, std::string>, SpeechFailure> fetchBody(const std::string& url, const SpeechControl* control,
                                                              std::uint64_t maxBytes = 1 << 20);

} // namespace qc::speech
