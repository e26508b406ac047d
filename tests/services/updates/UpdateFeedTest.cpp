/*
 * Checks which update feeds are accepted, which settings turn updates on, and how versions are
 * ordered, using real libsodium signatures. Signer makes a fresh key pair per object and hands out
 * the public half in the two forms the code takes: a PublicKey for verifying and base64 text for
 * the settings. A second Signer plays a foreign key.
 */
#include "services/updates/AppUpdater.h"
#include "services/updates/CheckForUpdatesAction.h"

#include <QAction>
#include "services/updates/UpdateFeed.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <sodium.h>

namespace qc::updates {
namespace {

// A signing key made for the test, and what it signs.
struct Signer {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    Signer()
    {
        // Has to come before any key is made. It returns 1 when the library was already set up, so
        // a second Signer passes too; only a negative value is a failure.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
    }
    PublicKey key() const
    {
        PublicKey k;
        std::copy(std::begin(publicKey), std::end(publicKey), k.begin());
        return k;
    }
    std::string publicBase64() const
    {
        return QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64().toStdString();
    }
    // Makes a detached signature, which does not contain the signed bytes, so the verifier needs
    // both. Its length is fixed, hence the nullptr where libsodium would report it.
    std::string sign(const std::string& bytes) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey);
        return QByteArray(reinterpret_cast<const char*>(signature), sizeof signature).toBase64().toStdString();
    }
};

TEST(UpdateFeed, OnlyAFeedSignedWithTheBuildsKeyIsUsed)
{
    Signer ours, theirs;
    const std::string package = "package bytes";
    // Two signatures are in play: the feed carries the one over the package, and the finished feed
    // text is then signed as a whole.
    const std::string feed = R"({"version":"2.1.0","package":"https://updates.example/quellcast-2.1.0.deb","signature":")"
        + ours.sign(package) + R"("})";

    auto entry = verifiedFeed(feed, ours.sign(feed), ours.key());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->version, "2.1.0");
    EXPECT_TRUE(signatureHolds(package, entry->packageSignature, ours.key()));
    EXPECT_FALSE(signatureHolds(package + "!", entry->packageSignature, ours.key()));

    // Each row goes wrong in its own way. The added space leaves the JSON meaning the same, but
    // the signature covers the exact bytes. The last row is correctly signed with our key, so it
    // has to be refused for its content.
    struct Refused {
        const char* why;
        std::string feed, signature;
    } refused[] = {
        {"missing signature", feed, ""},
        {"signature by another key", feed, theirs.sign(feed)},
        {"feed changed after signing", feed + " ", ours.sign(feed)},
        {"signature that is not base64", feed, "%%%"},
        {"signed feed without HTTPS package",
         R"({"version":"2.1.0","package":"http://x/p.deb","signature":"a"})",
         ours.sign(R"({"version":"2.1.0","package":"http://x/p.deb","signature":"a"})")},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(verifiedFeed(r.feed, r.signature, ours.key())) << r.why;
}

TEST(UpdateFeed, UpdatesAreOffWithoutAFeedAndARealKey)
{
    Signer ours;
    const std::string feed = "https://updates.example/feed.json";
    // The baseline: the rows below change one field of these settings each, so a refusal can be
    // put down to that field.
    EXPECT_TRUE((UpdateSettings{true, feed, ours.publicBase64()}.usableKey()));
    struct Off {
        const char* why;
        UpdateSettings settings;
    } off[] = {
        {"switch off", {false, feed, ours.publicBase64()}},
        {"placeholder key", {true, feed, "REPLACE_WITH_KEY"}},
        {"empty key", {true, feed, ""}},
        {"short key", {true, feed, "AAAA"}},
        {"feed not an address", {true, "not a url", ours.publicBase64()}},
        {"feed not HTTPS", {true, "http://updates.example/feed.json", ours.publicBase64()}},
    };
    for (const auto& o : off)
        EXPECT_FALSE(o.settings.usableKey()) << o.why;

    AppUpdater stopped;
    stopped.start({true, "", ours.publicBase64()});
    EXPECT_FALSE(stopped.running());
    EXPECT_FALSE(stopped.canCheckForUpdates());
    // An updater that did not start gets no menu item at all, rather than a disabled one.
    EXPECT_EQ(makeCheckForUpdatesAction(stopped, nullptr), nullptr);

    AppUpdater on;
    on.start({true, feed, ours.publicBase64()});
    EXPECT_TRUE(on.canCheckForUpdates());
    std::unique_ptr<QAction> item(makeCheckForUpdatesAction(on, nullptr));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Check for Updates…");
    EXPECT_TRUE(item->isEnabled());
}

TEST(UpdateFeed, VersionsCompareByNumber)
{
    // Read as text, "1.10.0" would sort before "1.9.3"; by number 10 is above 9.
    EXPECT_TRUE(isNewer("1.10.0", "1.9.3"));
    EXPECT_TRUE(isNewer("2", "1.99"));
    // A missing part counts as zero, so these two are equal, and equal is not newer.
    EXPECT_FALSE(isNewer("1.2", "1.2.0"));
    EXPECT_FALSE(isNewer("1.2.0", "1.3"));
}

} // namespace
} // namespace qc::updates
