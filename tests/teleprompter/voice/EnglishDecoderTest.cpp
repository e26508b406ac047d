#include "speech/recognizers/SystemRecognizer.h"
#include "support/EventLoop.h"
#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/LiveDecoder.h"
#include "teleprompter/voice/SpeechAudioPipe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <span>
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
std::vector<std::int16_t> spoken(const QTemporaryDir& dir, const std::string& sentence)
{
    const std::string wav = dir.path().toStdString() + "/sentence.wav";
    const std::string raw = dir.path().toStdString() + "/sentence.raw";
    if (std::system(("espeak-ng -v en-us -s 150 -w '" + wav + "' '" + sentence + "' && sox '" + wav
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

const QString nextPart = QStringLiteral(
    "Seven purple turtles swim beneath the wooden bridge. Our neighbor repairs antique clocks on Sundays.");

// The model of one part's text, in its own folder of `dir`.
Result<ScriptLanguageModel::Files, std::string> partModel(const QTemporaryDir& dir, const char* name, const QString& text)
{
    const auto english = speech::SystemRecognizer::englishModel();
    return ScriptLanguageModel::prepare(ScriptDocument(text, PrompterLanguage::english),
                                        dir.path().toStdString() + "/" + name, english.dictionary,
                                        english.languageModel);
}

// A long script's next part, taken on between two utterances, is what the decoder then hears:
// its sentences, whose words the part before had neither in its model nor in its dictionary;
// and the part before, taken on again, as well.
TEST(EnglishDecoder, AnotherPartsModelTakenOnBetweenUtterancesHearsItsSentences)
{
    if (!speech::SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QTemporaryDir dir;
    const auto english = speech::SystemRecognizer::englishModel();
    const auto first = partModel(dir, "first", script);
    const auto next = partModel(dir, "next", nextPart);
    ASSERT_TRUE(first && next);
    const auto turtles = spoken(dir, "Seven purple turtles swim beneath the wooden bridge.");
    const auto fox = spoken(dir, "The quick brown fox jumps over the lazy dog.");
    ASSERT_GT(turtles.size(), 16000u);
    const QStringList saidTurtles = QString("seven purple turtles swim beneath the wooden bridge").split(' ');
    const QStringList saidFox = QString("the quick brown fox jumps over the lazy dog").split(' ');

    auto decoder = EnglishDecoder::load({english.acoustic, english.languageModel, english.dictionary, *first});
    ASSERT_TRUE(decoder) << decoder.error();
    const QStringList before = (*decoder)->decode(turtles);
    ASSERT_TRUE((*decoder)->useScript(*next));
    const QStringList after = (*decoder)->decode(turtles);
    ASSERT_TRUE((*decoder)->useScript(*first));
    const QStringList back = (*decoder)->decode(fox);
    std::printf("first part: \"%s\"\nnext part:  \"%s\"\nback:       \"%s\"\n", qPrintable(before.join(' ')),
                qPrintable(after.join(' ')), qPrintable(back.join(' ')));
    EXPECT_LT(wordErrors(after, saidTurtles), wordErrors(before, saidTurtles));
    EXPECT_LE(wordErrors(after, saidTurtles), 2);
    EXPECT_LE(wordErrors(back, saidFox), 2);

    // A decoder of the general model alone has no script model to change.
    auto general = EnglishDecoder::load({english.acoustic, english.languageModel, first->dictionary, std::nullopt});
    ASSERT_TRUE(general);
    EXPECT_FALSE((*general)->useScript(*next));
}

// The live decoder takes a new part's model on in the reader's pause, never inside an utterance:
// the sentence being said when the model was given comes out whole, heard with the model it began
// with, and the sentence after the pause with the new one.
TEST(LiveDecoder, ANewPartIsTakenOnInAPauseAndCutsNoSentence)
{
    if (!speech::SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QTemporaryDir dir;
    const auto english = speech::SystemRecognizer::englishModel();
    const auto first = partModel(dir, "first", script);
    const auto next = partModel(dir, "next", nextPart);
    ASSERT_TRUE(first && next);
    const auto fox = spoken(dir, "The quick brown fox jumps over the lazy dog.");
    const auto turtles = spoken(dir, "Seven purple turtles swim beneath the wooden bridge.");
    ASSERT_GT(fox.size(), 16000u);

    std::mutex lock;
    std::vector<std::string> events; // "final" and "taken on", in order
    std::vector<QStringList> finals;
    bool speaking = false;
    std::atomic<int> ready{0};
    LiveDecoder::Callbacks callbacks;
    callbacks.ready = [&](bool ok, const std::string&) { ready = ok ? 1 : -1; };
    callbacks.read = [&](const std::vector<UtteranceReader::Heard>& results, double) {
        const std::lock_guard held(lock);
        for (const auto& result : results) {
            if (result.isFinal) {
                events.push_back("final");
                finals.push_back(result.words);
            } else if (result.words.size() >= 2) {
                speaking = true;
            }
        }
    };
    callbacks.failed = [&](const std::string&) { ready = -1; };
    callbacks.scriptUsed = [&](const ScriptLanguageModel::Files& used, const std::string& why) {
        const std::lock_guard held(lock);
        events.push_back(why.empty() && used.arpa == next->arpa ? "taken on" : "refused: " + why);
    };
    SpeechAudioPipe pipe(SpeechAudioPipe::outputRate, 1);
    pipe.connect();
    LiveDecoder decoder(pipe, {english.acoustic, english.languageModel, english.dictionary, *first}, callbacks);
    ASSERT_TRUE(test::waitUntil([&] { return ready != 0; }, 60));
    ASSERT_EQ(ready, 1);
    std::mt19937 noise(7);
    const auto play = [&](std::span<const std::int16_t> samples) {
        std::vector<float> sound(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            sound[i] = float(samples[i]) / 32768.f;
        pipe.audio({sound.data(), sound.size(), 1, 0});
    };
    const auto pause = [&](double seconds) {
        std::vector<std::int16_t> floor(std::size_t(seconds * SpeechAudioPipe::outputRate));
        for (auto& sample : floor)
            sample = std::int16_t(int(noise() % 41) - 20); // a microphone's hiss, not digital silence
        play(floor);
    };
    pause(0.5);
    const std::size_t half = fox.size() * 2 / 5;
    play(std::span(fox).first(half));
    ASSERT_TRUE(test::waitUntil([&] { const std::lock_guard held(lock); return speaking; }, 60));
    decoder.useScript(*next); // while the sentence is being said
    play(std::span(fox).subspan(half));
    pause(1);
    play(turtles);
    pause(1);
    ASSERT_TRUE(test::waitUntil([&] { const std::lock_guard held(lock); return finals.size() >= 2; }, 60));
    decoder.stop();
    std::printf("before the pause: \"%s\"\nafter it:         \"%s\"\n", qPrintable(finals[0].join(' ')),
                qPrintable(finals[1].join(' ')));
    // One utterance for the first sentence, its beginning and its end heard in it (live, over the
    // hiss, it comes out as in the same test without the new part), then the new model.
    EXPECT_EQ(events, (std::vector<std::string>{"final", "taken on", "final"}));
    const QString before = finals[0].join(' ');
    EXPECT_TRUE(before.startsWith("the quick brown fox") && before.contains("lazy")) << before.toStdString();
    EXPECT_LE(wordErrors(finals[1], QString("seven purple turtles swim beneath the wooden bridge").split(' ')), 2);
}

} // namespace
} // namespace qc::teleprompter
