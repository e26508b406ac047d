/*
 * Runs the settings store against real JSON files in temporary folders. Most checks write or
 * damage a file, act through one store, then look at the raw text or at a second store on the same
 * path, so a value held only in memory cannot pass for a saved one. The typed settings near the
 * top give each key its default, range or text conversion, and the tests share them. Later tests
 * cover failed writes, observers, several processes writing at once, and changes noticed from the
 * Qt event loop. The forking tests let a child finish before the parent judges the result.
 */
#include "platform/settings/SettingsStore.h"
#include "base/log/Log.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

namespace {

enum class Ratio { free, r16x9, r4x3 };

// Text that names no ratio gives nullopt, and the reading test expects the setting's default in
// that case: "r2x1" reads back as r16x9.
std::optional<Ratio> ratioFromRaw(const std::string& raw)
{
    if (raw == "free") return Ratio::free;
    if (raw == "r16x9") return Ratio::r16x9;
    if (raw == "r4x3") return Ratio::r4x3;
    return std::nullopt;
}

// Must spell each ratio exactly as ratioFromRaw does, or a saved choice would read back as the
// default.
std::string ratioRaw(Ratio ratio)
{
    switch (ratio) {
    case Ratio::free: return "free";
    case Ratio::r16x9: return "r16x9";
    case Ratio::r4x3: return "r4x3";
    }
    // Reached only by a value outside the enumerators; it keeps the function from ending without a
    // result.
    return "free";
}

const qc::BoolSetting trueByDefault{"recordSystemAudio", true};
const qc::BoolSetting falseByDefault{"recordCamera"};
// After the key come the default and the lowest and highest value: an absent countdown reads as 3,
// a stored 99 as 10 and a stored -4 as 0.
const qc::IntSetting countdown{"countdownSeconds", 3, 0, 10};
const qc::DoubleSetting volume{"volume", 0.5, 0.0, 1.0};
const qc::StringSetting folder{"recordingsFolder"};
const qc::OptionalStringSetting microphone{"microphoneDeviceID"};
const qc::EnumSetting<Ratio> ratio{"captureRatio", Ratio::r16x9, ratioFromRaw, ratioRaw};

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before a store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened reads as empty text, not as an error.
std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The store as another process sees it: a fresh object on the same file.
template <class Setting>
auto readFresh(const fs::path& file, const Setting& setting)
{
    qc::SettingsStore other(file);
    return other.get(setting);
}

} // namespace

TEST(SettingsStore, ReadingRules)
{
    TempDir dir;
    const fs::path file = dir / "quellcast.json";

    // The same stored text goes under both keys, whose defaults differ. A row with two different
    // results has therefore fallen back to the defaults: 0, null and "no" are not turned into a
    // bool.
    struct BoolCase {
        const char* stored;
        bool trueDefault;
        bool falseDefault;
    } bools[] = {
        {nullptr, true, false},
        {"true", true, true},
        {"false", false, false},
        {"\"no\"", true, false},
        {"0", true, false},
        {"null", true, false},
    };
    for (const auto& c : bools) {
        // A null `stored` stands for a file without the key, not for a JSON null, which has a row
        // of its own.
        std::string json = c.stored ? std::string("{\"recordSystemAudio\": ") + c.stored +
                ", \"recordCamera\": " + c.stored + "}" : "{}";
        writeText(file, json);
        EXPECT_EQ(readFresh(file, trueByDefault), c.trueDefault) << json;
        EXPECT_EQ(readFresh(file, falseByDefault), c.falseDefault) << json;
    }

    // Numbers of the wrong kind are converted and then held to the range: 7.9 loses its fraction
    // and counts as 7 seconds, while as a volume it stops at 1.0. 18446744073709551615 does not
    // fit a signed 64-bit integer; wrapped round it would be -1 and end at 0, so the expected 10
    // shows that it is held at the top. Text and arrays give the default.
    struct NumberCase {
        const char* stored;
        std::int64_t seconds;
        double volume;
    } numbers[] = {
        {nullptr, 3, 0.5},
        {"5", 5, 1.0},
        {"0.25", 0, 0.25},
        {"7.9", 7, 1.0},
        {"99", 10, 1.0},
        {"-4", 0, 0.0},
        {"18446744073709551615", 10, 1.0},
        {"\"4\"", 3, 0.5},
        {"[]", 3, 0.5},
    };
    for (const auto& c : numbers) {
        std::string json = c.stored ? std::string("{\"countdownSeconds\": ") + c.stored +
                ", \"volume\": " + c.stored + "}" : "{}";
        writeText(file, json);
        EXPECT_EQ(readFresh(file, countdown), c.seconds) << json;
        EXPECT_EQ(readFresh(file, volume), c.volume) << json;
    }

    // One stored text is read as three kinds of setting. "r2x1" is refused as a ratio but is a
    // perfectly good string, so only the ratio falls back; the number 2 is no text, so all three
    // do.
    struct TextCase {
        const char* stored;
        Ratio ratio;
        std::string folder;
        std::optional<std::string> microphone;
    } texts[] = {
        {nullptr, Ratio::r16x9, "", std::nullopt},
        {"\"r4x3\"", Ratio::r4x3, "r4x3", "r4x3"},
        {"\"free\"", Ratio::free, "free", "free"},
        {"\"r2x1\"", Ratio::r16x9, "r2x1", "r2x1"},
        {"\"\"", Ratio::r16x9, "", ""},
        {"2", Ratio::r16x9, "", std::nullopt},
    };
    for (const auto& c : texts) {
        std::string json = c.stored ? std::string("{\"captureRatio\": ") + c.stored +
                ", \"recordingsFolder\": " + c.stored + ", \"microphoneDeviceID\": " + c.stored + "}" : "{}";
        writeText(file, json);
        EXPECT_EQ(readFresh(file, ratio), c.ratio) << json;
        EXPECT_EQ(readFresh(file, folder), c.folder) << json;
        EXPECT_EQ(readFresh(file, microphone), c.microphone) << json;
    }
}

TEST(SettingsStore, WritesReadBackAndNoneRemovesTheKey)
{
    TempDir dir;
    // The test makes neither of the two folders, so the first write has to create them.
    const fs::path file = dir / "config/quellcast/quellcast.json";
    qc::SettingsStore store(file);

    store.set(trueByDefault, false);
    // Above the range on purpose: the file must hold 10, so the limit applies when writing and not
    // just when reading.
    store.set(countdown, 42);
    store.set(volume, 0.75);
    store.set(ratio, Ratio::r4x3);
    store.set(microphone, std::string("alsa_input.usb"));
    store.set(folder, "/media/ana/Backup");
    EXPECT_FALSE(store.lastError());

    // The whole object is compared, so a stray extra key would fail too.
    auto saved = nlohmann::json::parse(readText(file));
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"recordSystemAudio": false, "countdownSeconds": 10,
        "volume": 0.75, "captureRatio": "r4x3", "microphoneDeviceID": "alsa_input.usb",
        "recordingsFolder": "/media/ana/Backup"})"));
    EXPECT_EQ(readFresh(file, ratio), Ratio::r4x3);
    EXPECT_EQ(readFresh(file, countdown), 10);

    store.set(microphone, std::nullopt);
    EXPECT_FALSE(nlohmann::json::parse(readText(file)).contains("microphoneDeviceID"));
    EXPECT_EQ(store.get(microphone), std::nullopt);

    store.setValue("recentlyOpened", {{"/a.quellcast", 1.5}});
    EXPECT_EQ(readFresh(file, folder), "/media/ana/Backup");
    // This store reads the key before `store` removes it, so the last check also shows that it
    // notices a file changed behind its back.
    qc::SettingsStore other(file);
    EXPECT_EQ(other.value("recentlyOpened"), nlohmann::json({{"/a.quellcast", 1.5}}));
    store.remove("recentlyOpened");
    EXPECT_FALSE(other.value("recentlyOpened"));
}

// A file that cannot be used reads as defaults and stays as it is; the first write keeps it
// beside itself under a name that says what it is before replacing it, and the log says so.
TEST(SettingsStore, ADamagedFileReadsAsDefaultsAndIsKeptBesideItBeforeTheNextWrite)
{
    TempDir dir;
    TempDir state;
    // Sends the log to a folder apart from `dir`, which is emptied and has its entries counted in
    // each round.
    ScopedEnv logs("XDG_STATE_HOME", state.path().string());
    const fs::path file = dir / "quellcast.json";
    // Nested far deeper than any setting: reading it whole once crashed the next write.
    const std::string deep = "{\"recentlyOpened\": " + std::string(65000, '[') + std::string(65000, ']') + "}";
    const std::string damagedTexts[] = {
        "{\"recordCamera\": true,", // cut short
        "[true]",                   // not an object
        "\xff\xfe",                 // not text
        "{\"countdownSeconds\": 5, \"volume\": 1e400}", // a number no double holds
        deep,
    };
    int index = 0;
    for (const std::string& damaged : damagedTexts) {
        SCOPED_TRACE(index++);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        writeText(file, damaged);
        qc::SettingsStore store(file);
        EXPECT_TRUE(store.get(trueByDefault));
        EXPECT_FALSE(store.get(falseByDefault));
        // The fourth text does hold a countdown of 5, yet 3 is expected: one unusable number makes
        // the whole file count as damaged, and nothing is picked out of it.
        EXPECT_EQ(store.get(countdown), 3);
        // Reading alone must leave the damaged bytes untouched; only the write below may replace
        // them.
        EXPECT_EQ(readText(file), damaged);

        store.set(falseByDefault, true);
        EXPECT_FALSE(store.lastError());
        EXPECT_EQ(nlohmann::json::parse(readText(file)), nlohmann::json({{"recordCamera", true}}));
        // Matched by the start of the name, since what follows "damaged-" is not fixed here.
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("quellcast.json.damaged-", 0) == 0)
                kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readText(kept[0]), damaged);

        // Only the first write keeps a copy: the file it wrote is sound.
        store.set(countdown, 4);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3); // file, copy, lock
    }
    // Flushed before the file is read, or a line still held back would look like one never logged.
    qc::Log::flush();
    const std::string log = readText(state.path() / "Quellcast/Logs/Quellcast.log");
    EXPECT_NE(log.find("quellcast.json.damaged-"), std::string::npos) << log;
}

// A missing or empty file holds no settings to lose, so nothing is kept for it.
TEST(SettingsStore, AMissingOrEmptyFileIsNotKept)
{
    TempDir dir;
    const fs::path file = dir / "quellcast.json";
    qc::SettingsStore fresh(file);
    fresh.set(countdown, 4);
    writeText(dir / "empty.json", "");
    qc::SettingsStore empty(dir / "empty.json");
    empty.set(countdown, 4);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

TEST(SettingsStore, AFailedWriteIsReportedAndStillReadsBackHere)
{
    TempDir dir;
    // A plain file where a folder is needed makes the write fail whatever rights the user running
    // the test has.
    writeText(dir / "config", "a file where the folder should be");
    qc::SettingsStore store(dir / "config/quellcast.json");
    store.set(countdown, 5);
    // ASSERT, because the next line dereferences the error.
    ASSERT_TRUE(store.lastError());
    EXPECT_EQ(store.lastError()->rfind("The settings couldn't be saved. ", 0), 0u) << *store.lastError();
    EXPECT_EQ(store.get(countdown), 5);
}

TEST(SettingsStore, ObserversHearChangesFromHereAndFromOtherProcesses)
{
    TempDir dir;
    const fs::path file = dir / "quellcast.json";
    qc::SettingsStore store(file);
    std::vector<std::string> heard;
    int id = store.observe([&](const std::string& key) { heard.push_back(key); });

    store.set(countdown, 4);
    // Setting the value already held must not be announced, hence a single entry below.
    store.set(countdown, 4);
    EXPECT_EQ(heard, std::vector<std::string>{"countdownSeconds"});

    heard.clear();
    qc::SettingsStore other(file);
    other.set(volume, 0.1);
    other.set(countdown, 6);
    // `store` has not called watch() and no event loop runs, so this read is where it is expected
    // to find the other store's writes. Asking for the countdown must report the changed volume as
    // well.
    EXPECT_EQ(store.get(countdown), 6);
    // Sorted because the order in which the two keys are told is not part of the check.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"countdownSeconds", "volume"}));

    heard.clear();
    store.unobserve(id);
    store.set(countdown, 7);
    EXPECT_TRUE(heard.empty());
}

// The application and the agent server write the same file at the same time.
TEST(SettingsStore, TwoProcessesWritingAtOnceLoseNothing)
{
    TempDir dir;
    const fs::path file = dir / "quellcast.json";
    qc::SettingsStore store(file);
    store.set(countdown, 1);
    EXPECT_EQ(store.get(countdown), 1);

    // Each process writes keys of its own, 4 x 30 = 120 in all. A writer that saved an outdated
    // copy of the file would drop another's keys, and the checks at the end would miss them.
    const int processes = 4;
    const int keysEach = 30;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            qc::SettingsStore mine(file);
            for (int k = 0; k < keysEach; ++k)
                mine.setValue("p" + std::to_string(p) + "-" + std::to_string(k), k);
            // _exit keeps the child from running on into the remaining tests or destroying its
            // copy of the parent's TempDir. The exit code carries the outcome, since the parent
            // cannot see a failed expectation in a child.
            _exit(mine.lastError() ? 1 : 0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    for (int p = 0; p < processes; ++p) {
        for (int k = 0; k < keysEach; ++k)
            EXPECT_EQ(store.value("p" + std::to_string(p) + "-" + std::to_string(k)), nlohmann::json(k));
    }
    // Written before the fork, so it has to survive all the children's writes.
    EXPECT_EQ(store.get(countdown), 1);
}

TEST(SettingsStore, WatchingPicksUpAnotherProcessesWriteFromTheEventLoop)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TempDir dir;
    const fs::path file = dir / "quellcast/quellcast.json";
    qc::SettingsStore store(file);
    // Watching starts before the test has made the file or its folder, so a file that appears
    // later must be noticed too.
    store.watch();
    bool heard = false;
    // Once true, `heard` stays true, so a later notice for another key cannot undo it.
    store.observe([&](const std::string& key) { heard = heard || key == "recordCamera"; });

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qc::SettingsStore other(file);
        other.set(falseByDefault, true);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    // Only the event loop runs here: nothing reads the store until the watch has fired.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each pass handles what is pending for at most 50 ms; the loop ends at the first notice, and
    // the 20 seconds only limit a failing run.
    while (!heard && std::chrono::steady_clock::now() < giveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(heard);

    // A person editing the file in place, as some text editors save.
    heard = false;
    {
        // The inner block closes the stream, so the text is written out before the event loop
        // runs. The value goes from true to false, because an unchanged one would not be told.
        std::ofstream edit(file, std::ios::binary | std::ios::trunc);
        edit << R"({"recordCamera": false})";
    }
    const auto secondGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!heard && std::chrono::steady_clock::now() < secondGiveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(heard);
    EXPECT_FALSE(store.get(falseByDefault));
}

TEST(SettingsStore, DomainsLiveInTheSettingsFolderOfTheEnvironment)
{
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    EXPECT_EQ(qc::SettingsStore::application().file(), dir / "config/quellcast/quellcast.json");
    // Compared by address: both calls must lead to one object, so an observer added through one
    // hears changes made through the other.
    EXPECT_EQ(&qc::SettingsStore::application(), &qc::SettingsStore::forDomain("quellcast"));
    EXPECT_EQ(qc::SettingsStore::forDomain("com.tarnwell.pivolo").file(),
              dir / "config/quellcast/com.tarnwell.pivolo.json");
    // Used as a file name, this would climb out of the settings folder, to config/x.json.
    EXPECT_THROW(qc::SettingsStore::forDomain("../x"), std::invalid_argument);
}
