#include "teleprompter/voice/ScriptLanguageModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pocketsphinx.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace qc::teleprompter {
namespace {

QString wordsText(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(' ');
}

TEST(ScriptLanguageModel, KeyOfTheSpokenText)
{
    EXPECT_EQ(ScriptLanguageModel::key("abc"), "1igf1cl6r5cfj");
    EXPECT_NE(ScriptLanguageModel::key("abd"), ScriptLanguageModel::key("abc"));
}

TEST(ScriptLanguageModel, SentencesAndOverlappingWindows)
{
    const struct {
        int words;
        std::vector<QString> windows;
    } cases[] = {
        {5, {}},
        {6, {"w1 w2 w3 w4 w5 w6"}},
        {8, {"w1 w2 w3 w4 w5 w6"}},
        {9, {"w1 w2 w3 w4 w5 w6", "w4 w5 w6 w7 w8 w9"}},
    };
    for (const auto& c : cases) {
        const auto phrases = ScriptLanguageModel::phrases(ScriptDocument(wordsText(c.words), PrompterLanguage::english));
        ASSERT_EQ(phrases.size(), 1 + c.windows.size()) << c.words;
        EXPECT_EQ(phrases[0], std::make_pair(wordsText(c.words), 10));
        for (std::size_t i = 0; i < c.windows.size(); ++i)
            EXPECT_EQ(phrases[1 + i], std::make_pair(c.windows[i], 3));
    }
    const auto twoLines = ScriptLanguageModel::phrases(
        ScriptDocument("A sentence that runs\nover two lines. [laughs] Next one.", PrompterLanguage::english));
    EXPECT_EQ(twoLines[0].first, QString("A sentence that runs over two lines"));
    EXPECT_EQ(twoLines[1].first, QString("Next one"));
}

// A number in digits has no pronunciation: the model is trained on the words it is said as, and
// its dictionary holds them, so the recogniser can hear it.
TEST(ScriptLanguageModel, NumbersAreTrainedAsTheyAreSaid)
{
    const auto phrases = ScriptLanguageModel::phrases(
        ScriptDocument("Open port 8080 in room 31. Then wait.", PrompterLanguage::english));
    std::vector<QString> sentences;
    for (const auto& [text, count] : phrases)
        if (count == 10)
            sentences.push_back(text);
    EXPECT_EQ(sentences, (std::vector<QString>{"Open port eight thousand eighty in room thirty one",
                                               "Open port eight thousand and eighty in room thirty one",
                                               "Open port eighty eighty in room thirty one",
                                               "Open port eight oh eight oh in room thirty one", "Then wait"}));

    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path dictionary = folder / "general.dict";
    std::ofstream(dictionary) << "open OW P AH N\nport P AO R T\neighty EY T IY\neight EY T\noh OW\n"
                                 "thousand TH AW Z AH N D\nthirty TH ER D IY\none W AH N\nroom R UW M\nin IH N\n";
    const auto files = ScriptLanguageModel::prepare(ScriptDocument("Open port 8080 in room 31.", PrompterLanguage::english),
                                                    folder / "cache", dictionary);
    ASSERT_TRUE(files) << files.error();
    std::ifstream in(files->arpa);
    const std::string arpa((std::istreambuf_iterator<char>(in)), {});
    for (const char* trigram : {" port eighty eighty", " eight oh eight", " room thirty one"})
        EXPECT_NE(arpa.find(trigram), std::string::npos) << trigram;
    EXPECT_EQ(arpa.find("8080"), std::string::npos);
}

// The model and the dictionary are what pocketsphinx reads: it must load them.
TEST(ScriptLanguageModel, WritesAModelTheRecogniserLoadsAndCachesIt)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path dictionary = folder / "general.dict";
    std::ofstream(dictionary) << "hello HH AH L OW\nthere DH EH R\nworld W ER L D\nhello(2) HH EH L OW\n";
    const ScriptDocument document("Hello there, world. Hello Quellcast world!", PrompterLanguage::english);
    const std::filesystem::path cache = folder / "cache";
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "script-old.arpa") << "stale";
    const auto files = ScriptLanguageModel::prepare(document, cache, dictionary);
    ASSERT_TRUE(files) << files.error();
    EXPECT_FALSE(std::filesystem::exists(cache / "script-old.arpa")); // one script's model at a time
    // Made of the script's words, so no other user may look: the folder made before as the umask
    // had it is closed too.
    EXPECT_EQ(std::filesystem::status(cache).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_EQ(files->arpa.filename(), "script-" + ScriptLanguageModel::key(document.spokenText) + ".arpa");
    std::ifstream dict(files->dictionary);
    std::string all((std::istreambuf_iterator<char>(dict)), {});
    EXPECT_EQ(all, "hello HH AH L OW\nhello(2) HH EH L OW\nthere DH EH R\nworld W ER L D\n");

    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-logfn", "/dev/null", nullptr);
    logmath_t* logmath = logmath_init(1.0001, 0, 0);
    ngram_model_t* model = ngram_model_read(config, files->arpa.string().c_str(), NGRAM_ARPA, logmath);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(ngram_wid(model, "hello"), ngram_unknown_wid(model));
    EXPECT_EQ(ngram_wid(model, "quellcast"), ngram_unknown_wid(model)); // no pronunciation: left out
    ngram_model_free(model);
    logmath_free(logmath);
    cmd_ln_free_r(config);

    // A second preparation of the same text finds the model and leaves the folder alone.
    const auto before = std::filesystem::last_write_time(files->arpa);
    const auto again = ScriptLanguageModel::prepare(document, cache, dictionary);
    ASSERT_TRUE(again);
    EXPECT_EQ(std::filesystem::last_write_time(again->arpa), before);

    // A cache holding the script's words alone, under the dictionary's former name, is made again.
    std::filesystem::rename(again->dictionary, cache / ("script-" + ScriptLanguageModel::key(document.spokenText) + ".dict"));
    const auto remade = ScriptLanguageModel::prepare(document, cache, dictionary);
    ASSERT_TRUE(remade);
    EXPECT_TRUE(std::filesystem::exists(remade->dictionary));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 2);
}

// A long script's parts: each made of its own words, named after the script and its words, the
// parts of the script read kept together, another script's cleared.
TEST(ScriptLanguageModel, ALongScriptsPartsAreMadeOfTheirOwnWordsAndKeptTogether)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path dictionary = folder / "general.dict";
    std::ofstream(dictionary) << "alpha AE L F AH\nbeta B EY T AH\ngamma G AE M AH\nomega OW M EY G AH\n";
    const auto longScript = [](const QString& last) {
        QStringList sentences;
        for (int i = 0; i < 2000; ++i)
            sentences << (i < 1000 ? QStringLiteral("Alpha beta.") : QStringLiteral("Gamma %1.").arg(last));
        return ScriptDocument(sentences.join(' '), PrompterLanguage::english);
    };
    const ScriptDocument script = longScript("omega");
    const ScriptParts parts(script);
    ASSERT_EQ(parts.count(), 4);
    const std::string key = ScriptLanguageModel::key(script.spokenText);
    const std::filesystem::path cache = folder / "cache";
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (const int index : {0, 3}) {
        const ScriptPart part = parts.part(index);
        const auto files = ScriptLanguageModel::preparePart(ScriptParts::document(script, part), key, part, cache, dictionary);
        ASSERT_TRUE(files) << files.error();
        EXPECT_EQ(files->arpa.filename(), "script-" + key + "-" + std::to_string(part.firstWord) + "-"
                                              + std::to_string(part.lastWord) + ".arpa");
        // Part 0 is words 1 to 2000: alpha and beta alone; part 3, from word 2001 on, gamma and omega.
        const std::string arpa = read(files->arpa);
        EXPECT_EQ(arpa.find(" omega") != std::string::npos, index == 3) << index;
        EXPECT_EQ(arpa.find(" alpha") != std::string::npos, index == 0) << index;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 4); // both parts kept

    // Another script, its part made: the first script's parts are gone.
    const ScriptDocument other = longScript("beta");
    const ScriptPart part = ScriptParts(other).part(1);
    const std::string otherKey = ScriptLanguageModel::key(other.spokenText);
    ASSERT_TRUE(ScriptLanguageModel::preparePart(ScriptParts::document(other, part), otherKey, part, cache, dictionary));
    for (const auto& entry : std::filesystem::directory_iterator(cache))
        EXPECT_TRUE(entry.path().filename().string().starts_with("script-" + otherKey + "-")) << entry.path();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 2);

    // A short script is one part: its model is the whole script's, named as ever.
    const ScriptDocument shortScript("Alpha beta gamma.", PrompterLanguage::english);
    const ScriptPart whole = ScriptParts(shortScript).part(0);
    const auto files = ScriptLanguageModel::preparePart(shortScript, {}, whole, cache, dictionary);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->arpa.filename(), "script-" + ScriptLanguageModel::key(shortScript.spokenText) + ".arpa");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 2);
}


// The user changes the script while the last one's model (a long script's next part) is still
// being made: the new script's model is the one the cache keeps, and the old one, done after
// it, is not written beside it.
TEST(ScriptLanguageModel, AModelStillBeingMadeWhenAnotherScriptIsTakenUpIsNotKept)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path dictionary = folder / "general.dict";
    {
        std::ofstream out(dictionary);
        for (int i = 1; i <= 20000; ++i)
            out << "w" << i << " W AH N\n";
        out << "alpha AE L F AH\nbeta B EY T AH\n";
    }
    // Twenty thousand different words take a while to model; two take none.
    QStringList words;
    for (int i = 1; i <= 20000; ++i)
        words << QStringLiteral("w%1").arg(i) + (i % 10 == 0 ? "." : "");
    const ScriptDocument slow(words.join(' '), PrompterLanguage::english);
    const ScriptDocument quick("Alpha beta.", PrompterLanguage::english);
    const std::filesystem::path cache = folder / "cache";
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "stale") << "a model of a script read long ago";

    std::optional<Result<ScriptLanguageModel::Files, std::string>> slowModel;
    std::thread making([&] { slowModel = ScriptLanguageModel::prepare(slow, cache, dictionary); });
    // Under way once it has cleared the cache for itself.
    for (int i = 0; i < 6000 && std::filesystem::exists(cache / "stale"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(std::filesystem::exists(cache / "stale"));
    const auto quickModel = ScriptLanguageModel::prepare(quick, cache, dictionary);
    making.join();
    ASSERT_TRUE(quickModel) << quickModel.error();
    ASSERT_TRUE(slowModel.has_value());
    EXPECT_FALSE(*slowModel);
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(cache))
        kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{quickModel->arpa.filename().string(),
                                              quickModel->dictionary.filename().string()}));
}

} // namespace
} // namespace qc::teleprompter
