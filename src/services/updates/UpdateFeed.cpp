/*
 * Decides what the updater may believe: whether the build's settings give a usable key, whether a
 * signature holds, and whether a version is newer. `verifiedFeed` builds on `signatureHolds`, and
 * the same check serves for the package with the signature taken from the feed entry. Every
 * failure gives none or false, without a reason.
 */
#include "services/updates/UpdateFeed.h"

#include <QByteArray>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <sodium.h>

#ifndef QC_UPDATES_ENABLED
// A build that defines none of these has updates switched off.
#define QC_UPDATES_ENABLED 0
#define QC_UPDATE_FEED ""
#define QC_UPDATE_PUBLIC_KEY ""
#endif

namespace qc::updates {
namespace {

std::optional<QByteArray> fromBase64(std::string_view text)
{
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool isHttps(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

} // namespace

UpdateSettings UpdateSettings::built()
{
    return {QC_UPDATES_ENABLED != 0, QC_UPDATE_FEED, QC_UPDATE_PUBLIC_KEY};
}

std::optional<PublicKey> UpdateSettings::usableKey() const
{
    if (!enabled || publicKey.empty() || publicKey.starts_with("REPLACE") || !isHttps(feed))
        return std::nullopt;
    auto bytes = fromBase64(publicKey);
    // The copy below does not check for room in `key`, so the length must be exact first.
    if (!bytes || bytes->size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    PublicKey key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

bool signatureHolds(std::string_view bytes, std::string_view signature, const PublicKey& key)
{
    // sodium_init returns 1 when it has already run, so repeated calls are fine and only a
    // negative result is a failure.
    if (sodium_init() < 0)
        return false;
    auto raw = fromBase64(signature);
    // The verification reads a fixed number of bytes, so a shorter signature must not reach it.
    if (!raw || raw->size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw->constData()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                       key.data()) == 0;
}

std::optional<FeedEntry> verifiedFeed(std::string_view feed, std::string_view signature, const PublicKey& key)
{
    // The signature covers the raw bytes, so it is checked before anything is parsed.
    if (!signatureHolds(feed, signature, key))
        return std::nullopt;
    const auto parsed = nlohmann::json::parse(feed, nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    // A missing or non-text field becomes empty. Version, package and signature are then refused
    // below, while notes may be empty.
    auto text = [&](const char* name) {
        auto found = parsed.find(name);
        return found != parsed.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    FeedEntry entry{text("version"), text("package"), text("signature"), text("notes")};
    if (entry.version.empty() || !isHttps(entry.packageUrl) || entry.packageSignature.empty())
        return std::nullopt;
    return entry;
}

// Compares part by part as numbers, so "1.10" is newer than "1.9". A part that is not a number
// counts as 0: "1.3-rc" reads as 1.0.
bool isNewer(std::string_view a, std::string_view b)
{
    auto parts = [](std::string_view text) {
        std::vector<long> numbers;
        for (const auto& part : QString::fromUtf8(text.data(), qsizetype(text.size())).split('.'))
            numbers.push_back(part.toLong());
        return numbers;
    };
    auto x = parts(a), y = parts(b);
    const std::size_t size = std::max(x.size(), y.size());
    // Padded with zeros to equal length, or "1.2.0" would count as newer than "1.2".
    x.resize(size);
    y.resize(size);
    return x > y;
}

} // namespace qc::updates
