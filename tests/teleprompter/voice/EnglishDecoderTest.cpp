#include "speech/recognizers/SystemRecognizer.h"
#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/UtteranceReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

namespace qc::teleprompter {
namespace {

const QString script = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. Every morning I drink a cup of hot coffee with milk. "
    "Tomorrow we will travel to the mountains by train.");

// Words inserted, left out or changed to turn `heard` into `said`.
int wordErrors(const QStringList& heard, const QStringList& said)
{
    std::vector<int> row(std::size_t(said.size()) + 1);
    for (int j = 0; j <= said.size(); ++j)
        row[std::size_t(j)] = j;
    for (int i = 1; i <= heard.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= said.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (heard[i - 1] == said[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// One sentence of the script as espeak-ng says it, at 16 kHz. The recogniser is touchy about
// how a 22 050 Hz voice is brought to 16 kHz (libswresample's default filter straight from
// 22 050 Hz costs it the first words), so sox's resampler is used, as sound through the sound
// server is resampled from 48 kHz, which does not have that trouble.
std::vector<std::int16_t> spoken(const QTemporaryDir& dir, const std::string& sentence, const std::string& voice = "en-us",
                                 int wordsPerMinute = 150)
{
    const std::string wav = dir.path().toStdString() + "/sentence.wav";
    const std::string raw = dir.path().toStdString() + "/sentence.raw";
    if (std::system(("espeak-ng -v " + voice + " -s " + std::to_string(wordsPerMinute) + " -w '" + wav + "' '" + sentence + "' && sox '" + wav
                     + "' -r 16000 -c 1 -b 16 -e signed-integer -t raw '" + raw + "'")
                        .c_str())
        != 0)
        return {};
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The decoder really decodes with the script's model: espeak-ng's voice, which the general
// model hears as nonsense, comes out as the script's sentence. Both decoders know the same
// small dictionary, so only the language model differs.
TEST(EnglishDecoder, TheScriptModelHearsTheScriptCloserThanTheGeneralModel)
{
    if (!speech::SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QTemporaryDir dir;
    const auto english = speech::SystemRecognizer::englishModel();
    const ScriptDocument document(script, PrompterLanguage::english);
    const auto files = ScriptLanguageModel::prepare(document, dir.path().toStdString() + "/cache", english.dictionary,
                                                    english.languageModel);
    ASSERT_TRUE(files) << files.error();
    const auto samples = spoken(dir, "The quick brown fox jumps over the lazy dog.");
    ASSERT_GT(samples.size(), 16000u);
    const QStringList said = QString("the quick brown fox jumps over the lazy dog").split(' ');

    auto general = EnglishDecoder::load({english.acoustic, english.languageModel, files->dictionary, std::nullopt});
    ASSERT_TRUE(general) << general.error();
    EXPECT_FALSE((*general)->usesScript());
    const QStringList generalHeard = (*general)->decode(samples);

    auto mixed = EnglishDecoder::load({english.acoustic, english.languageModel, english.dictionary, *files});
    ASSERT_TRUE(mixed) << mixed.error();
    EXPECT_TRUE((*mixed)->usesScript());
    const QStringList scriptHeard = (*mixed)->decode(samples);

    std::printf("general: \"%s\"\nscript:  \"%s\"\n", qPrintable(generalHeard.join(' ')), qPrintable(scriptHeard.join(' ')));
    EXPECT_LT(wordErrors(scriptHeard, said), wordErrors(generalHeard, said));
    EXPECT_LE(wordErrors(scriptHeard, said), 2);
}

// Off-script talk is heard as words of its own, not forced onto the script's: the script's
// dictionary holds the language's common words too.
TEST(EnglishDecoder, TheScriptDictionaryHoldsTheCommonWords)
{
    if (!speech::SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QTemporaryDir dir;
    const auto english = speech::SystemRecognizer::englishModel();
    const auto common = ScriptLanguageModel::commonWords(english.languageModel, 20);
    ASSERT_EQ(common.size(), 20u);
    EXPECT_NE(std::find(common.begin(), common.end(), "the"), common.end());
    const auto files = ScriptLanguageModel::prepare(ScriptDocument(script, PrompterLanguage::english),
                                                    dir.path().toStdString() + "/cache", english.dictionary,
                                                    english.languageModel);
    ASSERT_TRUE(files) << files.error();
    std::ifstream in(files->dictionary);
    std::set<std::string> words;
    for (std::string line; std::getline(in, line);)
        words.insert(line.substr(0, line.find_first_of(" (")));
    for (const char* word : {"quick", "mountains", "and", "you", "is"})
        EXPECT_TRUE(words.count(word)) << word;
    EXPECT_LT(words.size(), ScriptLanguageModel::commonWordCount + 40);
}

// Everything the recogniser made final of the sound, fed as the live recogniser's thread feeds
// it, a tenth of a second at a time.
QStringList heardLive(EnglishDecoder& decoder, const std::vector<std::int16_t>& samples)
{
    UtteranceReader reader;
    QStringList words;
    std::vector<std::int16_t> withPause = samples;
    withPause.resize(samples.size() + 16000); // the reader's pause after the sentence
    for (std::size_t at = 0; at < withPause.size(); at += 1600)
        if (auto heard = reader.feed(decoder, withPause.data() + at, std::min<std::size_t>(1600, withPause.size() - at)))
            for (const auto& result : *heard)
                if (result.isFinal)
                    words << result.words;
    return words;
}

// A voice unlike the recogniser's typical one is heard from its first sentences on about as well
// as once it has been heard for a while: the recogniser's estimate of the voice's mean spectrum
// becomes the reader's own within the first sentence, not only after several.
TEST(EnglishDecoder, AReaderIsHeardWellFromTheFirstSentences)
{
    if (!speech::SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QTemporaryDir dir;
    const auto english = speech::SystemRecognizer::englishModel();
    const ScriptDocument document(script, PrompterLanguage::english);
    const auto files = ScriptLanguageModel::prepare(document, dir.path().toStdString() + "/cache", english.dictionary,
                                                    english.languageModel);
    ASSERT_TRUE(files) << files.error();
    const std::vector<std::pair<std::string, QStringList>> sentences = {
        {"Every morning I drink a cup of hot coffee with milk.",
         QString("every morning i drink a cup of hot coffee with milk").split(' ')},
        {"Tomorrow we will travel to the mountains by train.",
         QString("tomorrow we will travel to the mountains by train").split(' ')}};
    int soonErrors = 0;
    int laterErrors = 0;
    for (const auto& [voice, rate] : {std::pair<std::string, int>{"en-gb", 130}, {"en-gb", 180}, {"en-us", 130}}) {
        std::vector<std::vector<std::int16_t>> sounds;
        for (const auto& [text, words] : sentences) {
            sounds.push_back(spoken(dir, text, voice, rate));
            ASSERT_GT(sounds.back().size(), 16000u);
        }
        auto decoder = EnglishDecoder::load({english.acoustic, english.languageModel, english.dictionary, *files});
        ASSERT_TRUE(decoder) << decoder.error();
        ASSERT_TRUE((*decoder)->begin());
        for (int round = 0; round < 4; ++round)
            for (std::size_t i = 0; i < sounds.size(); ++i) {
                const QStringList heard = heardLive(**decoder, sounds[i]);
                if (round == 0)
                    soonErrors += wordErrors(heard, sentences[i].second);
                if (round == 3)
                    laterErrors += wordErrors(heard, sentences[i].second);
                if (round == 0 || round == 3)
                    std::printf("%s %d round %d: \"%s\"\n", voice.c_str(), rate, round, qPrintable(heard.join(' ')));
            }
    }
    std::printf("word errors: first sentences %d, after a while %d\n", soonErrors, laterErrors);
    EXPECT_LE(soonErrors, laterErrors + 4);
}

} // namespace
} // namespace qc::teleprompter
