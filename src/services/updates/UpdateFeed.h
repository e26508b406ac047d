#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qc::updates {

using PublicKey = std::array<unsigned char, 32>;

// The build's update settings: the switch, the feed address and the signing key.
struct UpdateSettings {
    bool enabled = false;
    std::string feed;
    std::string publicKey; // base64

    // The settings this program was built with.
    static UpdateSettings built();
    // The key, when updates are on: the switch is set, the key is 32 bytes of base64 and not a
    // placeholder ("REPLACE..."), and the feed is an HTTPS address.
    std::optional<PublicKey> usableKey() const;
};

// Whether `signature` (base64) is an Ed25519 signature of `bytes` by `key`.
bool signatureHolds(std::string_view bytes, std::string_view signature, const PublicKey& key);

// The newest version the feed offers. The feed is a JSON object, signed as a whole: its bytes
// come with a detached signature (base64) fetched from "<feed>.sig".
struct FeedEntry {
    std::string version;     // "1.4.0"
    std::string packageUrl;  // HTTPS
    std::string packageSignature; // base64 Ed25519 signature of the package's bytes
    std::string notes;
};

// The entry of a feed whose signature holds, else none (a bad, missing or misshapen feed).
std::optional<FeedEntry> verifiedFeed(std::string_view feed, std::string_view signature, const PublicKey& key);

// Whether version `a` is newer than `b`, comparing dot-separated numbers.
bool isNewer(std::string_view a, std::string_view b);

} // namespace qc::updates
