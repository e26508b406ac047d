/*
 * Runs the model downloaders and the SpeechModels store against a local HTTP server and checks
 * both what they report and what they leave on disk. A test writes files into the served folder,
 * sets the URL, digest and size settings that the call will read, starts the download, then looks
 * at the models folder. The settings are application-wide, so within a test each change holds for
 * the calls after it. Prefixes in the served file names (slow-, truncated-, nolength-) change how
 * the server delivers a file, while the bytes written to disk stay whole.
 */
#include "LocalServer.h"

#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelDownloads.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "speech/models/Transfer.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <fstream>
#include <thread>

namespace qc::speech {
namespace {

using Kind = SpeechFailure::Kind;
using test::makeZip;
using test::sha256Of;
using test::writeText;

class Downloads : public ::testing::Test {
protected:
    // The order of these members matters: served is built from home's path, so home has to come
    // first, and the server is destroyed before either of them.
    qc::test::PrivateHome home;
    std::filesystem::path served = home.path() / "served";
    std::unique_ptr<test::LocalServer> server;

    void SetUp() override
    {
        std::filesystem::create_directories(served);
        server = std::make_unique<test::LocalServer>(served);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without a server.
        ASSERT_TRUE(server->running());
        // This setting is a base address to which manifest and part names are added. The
        // single-file models take a full file URL each, set in their own tests.
        SettingsStore::application().set(alignerModelsURLSetting, server->url());
    }

    // An aligner archive split in `parts` pieces, with its manifest. Returns the digest.
    std::string publishAligner(const std::string& language, const std::vector<std::string>& entries,
                               const std::vector<std::string>& partNames, std::optional<std::string> digest = {})
    {
        // The whole archive lies beside the served folder, not in it, so a download can only get
        // it by joining the parts.
        const auto zip = home.path() / "archive.zip";
        EXPECT_TRUE(makeZip(zip, entries));
        std::ifstream in(zip, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Rounds up so that the parts cover every byte: 1001 bytes in two parts give a piece of
        // 501, hence 501 and 500 bytes. With no part names, the max keeps the divisor at 1, the
        // loop is skipped and the manifest gets an empty parts list.
        const std::size_t piece = (bytes.size() + partNames.size() - 1) / std::max<std::size_t>(1, partNames.size());
        nlohmann::json parts = nlohmann::json::array();
        for (std::size_t i = 0; i < partNames.size(); ++i) {
            // Rounding up can put a late part past the end, where substr would throw. 5 bytes in
            // four parts give pieces of 2 and starts 0, 2, 4 and 6; the last is clamped to 5 and
            // yields an empty part.
            const std::size_t at = std::min(bytes.size(), i * piece);
            writeText(served / partNames[i], bytes.substr(at, piece));
            parts.push_back(partNames[i]);
        }
        // The digest and the size describe the joined archive, not a single part. Passing a digest
        // publishes a manifest that does not match its archive.
        const std::string sha = digest.value_or(sha256Of(zip));
        writeText(served / ("aligner-" + language + ".json"),
                  nlohmann::json{{"parts", parts}, {"sha256", sha}, {"bytes", bytes.size()}}.dump());
        return sha;
    }

    // Nothing staged or half-installed is left in the models folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> out;
        // With an error code, a models folder that does not exist yet gives an empty list instead
        // of an exception. Only top-level names are listed, in no fixed order, so a test expecting
        // several has to sort them.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(modelsFolder(), ignored))
            out.push_back(entry.path().filename().string());
        return out;
    }
};

// Each entry is written as path=content. The faulty cases below also use path->target for a link
// and path@zeros=count for a large entry.
const std::vector<std::string> goodAligner{"aligner-en/vocab.json={\"<pad>\":0,\"a\":1}", "aligner-en/model.pt=weights"};

TEST_F(Downloads, AlignerArrivesWholeWithProgress)
{
    const std::string sha = publishAligner("en", goodAligner, {"part-a", "part-b"});
    // An upper-case digest in the manifest matches too.
    auto manifest = nlohmann::json::parse(std::ifstream(served / "aligner-en.json"));
    manifest["sha256"] = QString::fromStdString(sha).toUpper().toStdString();
    writeText(served / "aligner-en.json", manifest.dump());

    // Progress has to run over the whole archive, not restart with each part: two parts that each
    // reported 0 to 1 would break the sorted check below.
    std::vector<double> seen;
    auto done = downloadAligner("en", nullptr, [&](double f) { seen.push_back(f); });
    ASSERT_TRUE(done) << done.error().description();
    EXPECT_TRUE(alignerInstalled("en"));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_EQ(leftovers(), std::vector<std::string>{"aligner-en"});

    // Installed: nothing is fetched again.
    const int before = server->hits("aligner-en.json");
    // The manifest's hit count is compared, so even a small request to look for a newer model
    // would fail here. A null control and an empty progress callback are both accepted.
    EXPECT_TRUE(downloadAligner("en", nullptr, {}));
    EXPECT_EQ(server->hits("aligner-en.json"), before);
}

TEST_F(Downloads, FaultyAlignerDownloadsLeaveNothingBehind)
{
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::vector<std::string> parts;
        std::optional<std::string> digest;
        Kind expected;
    };
    // Apart from the first case, the manifest carries the archive's real digest, so a matching
    // checksum alone must not let an archive in: entry paths, links, sizes and the top folder need
    // checks of their own. The part name with an encoded slash exists on disk under just that
    // name, yet must be refused as corrupt, not reported as missing.
    const Case cases[] = {
        {"wrong digest", goodAligner, {"p1"}, std::string(64, '0'), Kind::corrupt},
        {"missing part", goodAligner, {"p1"}, std::nullopt, Kind::notHosted}, // p1 removed below
        {"truncated part", goodAligner, {"truncated-p1"}, std::nullopt, Kind::corrupt},
        {"entry leaving the folder", {"aligner-en/vocab.json={}", "../evil.txt=x"}, {"p1"}, std::nullopt, Kind::corrupt},
        {"absolute entry", {"aligner-en/vocab.json={}", "/tmp/quellcast-evil.txt=x"}, {"p1"}, std::nullopt, Kind::corrupt},
        {"link entry", {"aligner-en/vocab.json={}", "aligner-en/model.pt->/etc/passwd"}, {"p1"}, std::nullopt, Kind::corrupt},
        {"size bomb", {"aligner-en/vocab.json={}", "aligner-en/model.pt@zeros=20000000"}, {"p1"}, std::nullopt, Kind::corrupt},
        {"other top folder", {"aligner-fr/vocab.json={}", "aligner-fr/model.pt=w"}, {"p1"}, std::nullopt, Kind::corrupt},
        {"part name with a folder", goodAligner, {"sub%2Fp1"}, std::nullopt, Kind::corrupt},
        {"no parts", goodAligner, {}, std::nullopt, Kind::corrupt},
    };
    for (const Case& c : cases) {
        // Most cases reuse the part name p1, so the folder is emptied to make each case depend
        // only on what it publishes itself.
        std::filesystem::remove_all(served);
        std::filesystem::create_directories(served);
        publishAligner("en", c.entries, c.parts, c.digest);
        // The name is a C string; making a std::string of it compares the text instead of the
        // pointers.
        if (std::string(c.name) == "missing part")
            std::filesystem::remove(served / "p1");
        auto done = downloadAligner("en", nullptr, {});
        // Has to be an ASSERT, because the next line reads error(), which a successful result does
        // not hold.
        ASSERT_FALSE(done) << c.name;
        EXPECT_EQ(done.error().kind, c.expected) << c.name << ": " << done.error().description();
        EXPECT_FALSE(alignerInstalled("en")) << c.name;
        EXPECT_TRUE(leftovers().empty()) << c.name;
        // leftovers() sees the models folder only, so the places outside it that the two escaping
        // entries aim at are checked by path.
        EXPECT_FALSE(std::filesystem::exists(modelsFolder().parent_path() / "evil.txt")) << c.name;
        EXPECT_FALSE(std::filesystem::exists("/tmp/quellcast-evil.txt")) << c.name;
    }

    // No manifest, and no download base at all.
    std::filesystem::remove_all(served);
    std::filesystem::create_directories(served);
    // A missing manifest and an empty base URL both count as not hosted, which keeps them apart
    // from a damaged download.
    EXPECT_EQ(downloadAligner("en", nullptr, {}).error().kind, Kind::notHosted);
    SettingsStore::application().set(alignerModelsURLSetting, "");
    EXPECT_EQ(downloadAligner("en", nullptr, {}).error().kind, Kind::notHosted);
}

TEST_F(Downloads, CancellingAPartTransferStopsAndCleansUp)
{
    std::vector<std::string> entries{"aligner-en/vocab.json={}"};
    // Random text stays large in the archive, so the slow transfer has many steps and passes 0.1
    // well before it ends.
    entries.push_back("aligner-en/model.pt=" + test::randomText(60000));
    publishAligner("en", entries, {"slow-p1"});
    SpeechControl control;
    // Cancelling from the progress callback lands the cancel in mid-transfer without relying on a
    // timer.
    auto done = downloadAligner("en", &control, [&](double f) {
        if (f > 0.1)
            control.cancel();
    });
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, Kind::cancelled);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(Downloads, LeftoversOfDownloadsThatNeverEndedGoAtStartButARunningOneStays)
{
    // What a process killed in the middle of two downloads leaves, beside files that are not a
    // download's.
    std::filesystem::create_directories(modelsFolder() / "quellcast-aligner-0D5F9C7A-1111-4222-8333-944455556666" / "unpacked");
    writeText(modelsFolder() / "quellcast-aligner-0D5F9C7A-1111-4222-8333-944455556666" / "aligner-de.zip", "half");
    writeText(modelsFolder() / "quellcast-whisper-5B1C2D3E-1111-4222-8333-944455556666.part", std::string(200000, 'w'));
    writeText(modelsFolder() / "quellcast-parakeet-6C1C2D3E-1111-4222-8333-944455556666.part", "p");
    // The .part ending alone does not make a file a download's leftover: this one lacks the
    // quellcast- prefix and must survive. The file inside whisper has the prefix but lies below
    // the top level, so it must survive too.
    writeText(modelsFolder() / "notes.part", "mine");
    std::filesystem::create_directories(modelsFolder() / "whisper");
    writeText(modelsFolder() / "whisper" / "quellcast-whisper-x.part", "not at the top");

    // A download running meanwhile keeps what it stages.
    std::vector<std::string> entries{"aligner-en/vocab.json={}"};
    entries.push_back("aligner-en/model.pt=" + test::randomText(60000));
    publishAligner("en", entries, {"slow-p1"});
    std::atomic<bool> running{false};
    std::thread download([&] {
        // Works as a latch: once a fraction above 0 has been seen, running stays true whatever is
        // reported later. It is atomic because the test thread polls it.
        const auto done = downloadAligner("en", nullptr, [&](double f) { running = running || f > 0; });
        EXPECT_TRUE(done) << (done ? "" : done.error().description());
    });
    // A fraction above 0 shows that the transfer has begun, so the download's staging folder
    // exists when the store below does its clean-up.
    while (!running)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    {
        // Constructing the store is what triggers the clean-up. The running download was not
        // started through this store, so the store cannot know it from its own list of downloads.
        SpeechModels store; // what every process makes when it starts
    }
    std::vector<std::string> left = leftovers();
    std::sort(left.begin(), left.end());
    // The entries are indexed below, hence ASSERT. Sorted, they are notes.part, the running
    // download's staging folder and whisper; the middle name has an unpredictable id, so only its
    // prefix and its difference from the dead one are checked.
    ASSERT_EQ(left.size(), 3u) << ::testing::PrintToString(left);
    EXPECT_EQ(left[0], "notes.part");
    EXPECT_TRUE(left[1].starts_with("quellcast-aligner-") && left[1] != "quellcast-aligner-0D5F9C7A-1111-4222-8333-944455556666")
        << left[1];
    EXPECT_EQ(left[2], "whisper");
    EXPECT_TRUE(std::filesystem::exists(modelsFolder() / "whisper" / "quellcast-whisper-x.part"));
    // The model is in place only once the download has ended, so the join must come before the
    // installed check. The zero after it shows that the finished download removed its own staging
    // folder and that the installed model does not count as a leftover.
    download.join();
    EXPECT_TRUE(alignerInstalled("en"));
    EXPECT_EQ(removeLeftoverDownloads(), 0u);
}

TEST_F(Downloads, WhisperFileIsCheckedAndPutInPlace)
{
    // All three names hold the same bytes and so share one digest; only the way the server sends
    // them differs.
    const std::string model(300000, 'w');
    writeText(served / "nolength-model.bin", model);
    writeText(served / "truncated-model.bin", model);
    writeText(served / "model.bin", model);
    const std::string sha = sha256Of(served / "model.bin");
    auto& settings = SettingsStore::application();
    settings.set(whisperModelBytesSetting, std::int64_t(model.size()));

    // No digest in the settings: never downloaded unchecked.
    settings.set(whisperModelURLSetting, server->url("model.bin"));
    // The URL is good here, so the empty digest alone has to stop the download. Next the digest is
    // put right and the URL made unacceptable, which tests the other condition by itself.
    settings.set(whisperModelDigestSetting, "");
    EXPECT_EQ(downloadWhisper(nullptr, {}).error().kind, Kind::notHosted);
    // Plain HTTP is only for this machine's own test server.
    settings.set(whisperModelDigestSetting, sha);
    settings.set(whisperModelURLSetting, "http://example.com/model.bin");
    EXPECT_EQ(downloadWhisper(nullptr, {}).error().kind, Kind::notHosted);
    EXPECT_FALSE(downloadAllowed("file:///etc/passwd"));
    EXPECT_TRUE(downloadAllowed("https://example.com/model.bin"));

    struct Case {
        std::string url;
        std::string digest;
        Kind expected;
    };
    // In turn: whole file with a wrong digest, right digest with a file cut short, and a file the
    // server does not have. Only the last is not hosted; the first two reach the check and fail
    // it.
    const Case failures[] = {
        {server->url("model.bin"), std::string(64, 'a'), Kind::corrupt},
        {server->url("truncated-model.bin"), sha, Kind::corrupt},
        {server->url("missing.bin"), sha, Kind::notHosted},
    };
    for (const Case& c : failures) {
        settings.set(whisperModelURLSetting, c.url);
        settings.set(whisperModelDigestSetting, c.digest);
        auto done = downloadWhisper(nullptr, {});
        ASSERT_FALSE(done) << c.url;
        EXPECT_EQ(done.error().kind, c.expected) << c.url;
        EXPECT_FALSE(whisperInstalled());
        EXPECT_TRUE(leftovers().empty()) << c.url;
    }

    // A server that sends no length reports nothing until the file is in place.
    settings.set(whisperModelURLSetting, server->url("nolength-model.bin"));
    settings.set(whisperModelDigestSetting, QString::fromStdString(sha).toUpper().toStdString());
    // The expected size is in the settings, yet 1.0 is the only report: the configured size does
    // not stand in for the length the server left out. The upper-case digest above is accepted, as
    // it is for aligners.
    std::vector<double> seen;
    auto done = downloadWhisper(nullptr, [&](double f) { seen.push_back(f); });
    ASSERT_TRUE(done) << done.error().description();
    EXPECT_TRUE(whisperInstalled());
    EXPECT_EQ(seen, std::vector<double>{1.0});
    EXPECT_EQ(leftovers(), std::vector<std::string>{"whisper"});
}

// Out of the box both recognisers name their published file in full (a pinned revision on the
// model host, the SHA-256 and size of that file), so they can be downloaded. A file that is not the published one is refused with nothing left in place, and a
// cleared digest stops the download before it starts.
TEST_F(Downloads, PublishedRecognizersAreNamedInFullAndOnlyTheirOwnBytesGoInPlace)
{
    // The 40 hexadecimal digits pin the file to one revision. A branch name such as main would not
    // match, since its content could change while the digest in the program stayed the same.
    const std::regex published(R"(https://huggingface\.co/[\w.-]+/[\w.-]+/resolve/[0-9a-f]{40}/[\w.-]+\.bin)");
    const std::regex digest("[0-9a-f]{64}");
    struct Published {
        ModelFileSource source;
        std::string file;
        SpeechModel model;
        std::string size; // as the user is told it
    };
    // The fixture changes only the aligner address, so these sources carry the built-in values.
    // The settings that replace them come further down.
    for (const Published& p :
         {Published{whisperSource(), "/ggml-large-v3-turbo-q5_0.bin", SpeechModel::whisper(), "574 MB"},
          Published{parakeetSource(), "/ggml-parakeet-tdt-0.6b-v3-q8_0.bin", SpeechModel::parakeet(), "669 MB"}}) {
        EXPECT_TRUE(std::regex_match(p.source.url, published)) << p.source.url;
        EXPECT_TRUE(p.source.url.ends_with(p.file)) << p.source.url;
        EXPECT_TRUE(std::regex_match(p.source.sha256, digest)) << p.source.sha256;
        EXPECT_GT(p.source.bytes, 500'000'000) << p.file;
        EXPECT_TRUE(p.model.isAvailable()) << p.file;
        EXPECT_EQ(p.model.sizeLabel(), p.size) << p.file;
    }

    const std::string model(200000, 'p');
    writeText(served / "parakeet.bin", model);
    auto& settings = SettingsStore::application();
    settings.set(parakeetModelURLSetting, server->url("parakeet.bin"));
    settings.set(parakeetModelBytesSetting, std::int64_t(model.size()));
    // The size told is the file's that is downloaded.
    settings.set(parakeetModelBytesSetting, std::int64_t(474'600'000));
    // Megabytes are decimal and rounded to the nearest: 474,600,000 bytes are 474.6 MB, shown as
    // 475.
    EXPECT_EQ(SpeechModel::parakeet().sizeLabel(), "475 MB");
    // Restores the true size, so that the digest is what differs from the served file in the next
    // fetch.
    settings.set(parakeetModelBytesSetting, std::int64_t(model.size()));

    SpeechModels store;
    // The published digest is not this file's.
    EXPECT_FALSE(store.fetch(SpeechModel::parakeet()).get());
    EXPECT_FALSE(parakeetInstalled());
    EXPECT_EQ(store.failures().at(SpeechModel::parakeet()), SpeechFailure::of(Kind::corrupt).description());
    EXPECT_TRUE(leftovers().empty());

    settings.set(parakeetModelDigestSetting, "");
    EXPECT_FALSE(SpeechModel::parakeet().isAvailable());
    EXPECT_FALSE(store.fetch(SpeechModel::parakeet()).get());
    // The one hit comes from the refused download above; the fetch with the cleared digest never
    // reached the server.
    EXPECT_EQ(server->hits("parakeet.bin"), 1);

    settings.set(parakeetModelDigestSetting, sha256Of(served / "parakeet.bin"));
    EXPECT_TRUE(store.fetch(SpeechModel::parakeet()).get());
    EXPECT_TRUE(parakeetInstalled());
    // A successful fetch also clears the sentence that the earlier refusal left behind.
    EXPECT_TRUE(store.failures().empty());
    EXPECT_EQ(leftovers(), std::vector<std::string>{"parakeet-tdt-0.6b-v3"});

    store.remove(SpeechModel::parakeet());
    EXPECT_FALSE(parakeetInstalled());
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(Downloads, StoreSharesOneDownloadAndReportsFailures)
{
    // The French aligner trickles in, so the store can be watched while it runs.
    std::vector<std::string> entries{"aligner-fr/vocab.json={}"};
    entries.push_back("aligner-fr/model.pt=" + test::randomText(60000));
    publishAligner("fr", entries, {"slow-fr"});

    // The counter is atomic and the list is locked because the notices can arrive on another
    // thread than the test's.
    struct Watcher final : SpeechModelsObserver {
        std::atomic<int> changes{0};
        std::mutex mutex;
        std::vector<SpeechModel> installed;
        void speechModelsChanged() override { ++changes; }
        void speechModelInstalled(const SpeechModel& model) override
        {
            std::lock_guard lock(mutex);
            installed.push_back(model);
        }
    } watcher;
    SpeechModels store;
    // The watcher is declared before the store and the subscription, so it outlives both and
    // cannot be notified after its end.
    const auto subscription = store.subscribe(watcher);
    const auto model = SpeechModel::aligner("fr");
    auto first = store.fetch(model);
    // Asks again while the first download is still running. Both results must be true although the
    // manifest is fetched once, so the second caller joins the first download.
    auto second = store.fetch(model);
    EXPECT_TRUE(store.isDownloading(model));
    // Waits at most 200 times 10 ms, about 2 seconds, for the first progress. A model without an
    // entry reads as 0, so the loop also covers the time before the first report.
    for (int i = 0; i < 200 && store.progress()[model] <= 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Has to be read while the transfer runs, since the line depends on it. The 600 MB is a fixed
    // label, not the size of this small test archive; English gets no line because nothing is
    // being downloaded for it.
    const auto line = store.statusLine("fr");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->starts_with("Improving accuracy: downloading the word-timing model\u2026 ")) << *line;
    EXPECT_TRUE(line->ends_with("% (once, 600 MB)")) << *line;
    EXPECT_FALSE(store.statusLine("en"));
    EXPECT_TRUE(first.get()) << store.failures()[model];
    EXPECT_TRUE(second.get());
    EXPECT_EQ(server->hits("aligner-fr.json"), 1);
    EXPECT_FALSE(store.isDownloading(model));
    EXPECT_TRUE(store.progress().empty());
    // How many change notices arrive is left open beyond a minimum of two. Installation is checked
    // exactly: one notice, even with two callers.
    EXPECT_GE(watcher.changes.load(), 2);
    {
        std::lock_guard lock(watcher.mutex);
        EXPECT_EQ(watcher.installed, std::vector<SpeechModel>{model});
    }

    // Installed: a result at once, nothing fetched. Removing deletes it.
    EXPECT_TRUE(store.fetch(model).get());
    EXPECT_EQ(server->hits("aligner-fr.json"), 1);
    store.remove(model);
    EXPECT_FALSE(alignerInstalled("fr"));

    // Removing a model while it downloads stops the download and leaves nothing.
    auto stopped = store.fetch(model);
    // remove() has to take the model off the running list before it returns, and the future must
    // still complete with false so that whoever waits on it is released.
    store.remove(model);
    EXPECT_FALSE(store.isDownloading(model));
    EXPECT_FALSE(stopped.get());
    EXPECT_FALSE(alignerInstalled("fr"));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(store.failures()[model], SpeechFailure::cancel().description());

    // A failed download keeps its sentence until the next fetch starts.
    writeText(served / "aligner-fr.json", R"({"parts":["slow-fr"],"sha256":")" + std::string(64, '0') + "\"}");
    // The new sentence replaces the cancellation recorded just above for the same model.
    EXPECT_FALSE(store.fetch(model).get());
    EXPECT_EQ(store.failures()[model], "The downloaded model was damaged. Try again.");

    // Models not available here: false at once, nothing recorded.
    EXPECT_FALSE(store.fetch(SpeechModel::parakeet()).get());
    SettingsStore::application().set(alignerModelsURLSetting, "");
    // Being unavailable is not a failure: without a base URL the result is false, but no sentence
    // is stored for the user.
    EXPECT_FALSE(store.fetch(SpeechModel::aligner("en")).get());
    EXPECT_FALSE(store.failures().contains(SpeechModel::aligner("en")));
    EXPECT_TRUE(store.progress().empty());
}

TEST_F(Downloads, RemovingAModelNeverLeavesItsFolder)
{
    // Only plain language codes name a folder: anything else could reach outside the models folder.
    for (const char* code : {"", "e", "EN", "en/..", "..", "engl", "e1"})
        EXPECT_FALSE(alignerFolder(code)) << code;
    EXPECT_EQ(alignerFolder("fra"), modelsFolder() / "aligner-fra");

    std::filesystem::create_directories(modelsFolder() / "whisper");
    const auto keep = modelsFolder().parent_path() / "keep.txt";
    writeText(keep, "mine");
    // Simply appended to the aligner- prefix, this code would read aligner-../.. and lead back to
    // the models folder itself. That is why the whisper folder inside it is checked as well as the
    // file beside it.
    SpeechModel::aligner("../..").remove();
    SpeechModel::aligner("..").remove();
    EXPECT_TRUE(std::filesystem::exists(keep));
    EXPECT_TRUE(std::filesystem::exists(modelsFolder() / "whisper"));
    // A valid model's folder does go, so the survivals above are not due to a remove() that does
    // nothing.
    SpeechModel::whisper().remove();
    EXPECT_FALSE(std::filesystem::exists(modelsFolder() / "whisper"));

    // The title lookup is case-sensitive and falls back to English for a code it does not know.
    EXPECT_EQ(SpeechModel::aligner("FR").title(), "Word timing (English)");
    EXPECT_EQ(SpeechModel::aligner("fr").title(), "Word timing (French)");
}

} // namespace
} // namespace qc::speech
