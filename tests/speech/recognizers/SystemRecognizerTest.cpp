// The system recogniser on real read speech: the five sentences of an audiobook (LibriVox) that
// Debian's pocketsphinx-testdata carries with their transcription, one after another with a
// pause after each, as a narration of several sentences.
#include "platform/movie/MovieReader.h"
#include "speech/recognizers/SpeechPieces.h"
#include "speech/recognizers/SystemRecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

namespace qc::speech {
namespace {

const std::filesystem::path librivox = "/usr/share/pocketsphinx/test/data/librivox";
// Used to read the sounds, to turn sample counts into seconds and to find the pieces.
// SystemRecognizer::transcribe is given no rate, so the samples must already be at the one it
// works with.
constexpr int rate = 16000;
// Becomes 12800 zero samples after each sentence. The test counts on this being long enough to
// part the sentences.
constexpr double pause = 0.8;

// Reduces a word to lower-case letters and apostrophes, so that "Don't," and "don't" compare
// equal. The casts matter because the cctype functions are undefined for negative char values.
std::string key(std::string word)
{
    std::string out;
    for (char c : word)
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'')
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// spans[i] and words[i] describe the same sentence.
struct Read {
    std::vector<float> samples;
    std::vector<std::pair<double, double>> spans; // where each sentence is, in seconds
    std::vector<std::set<std::string>> words;
};

// Returns an empty result if the list is missing or a sound can't be read, which the test then
// reports through its count of spans.
Read readSentences()
{
    Read out;
    std::ifstream list(librivox / "transcription");
    for (std::string line; std::getline(list, line);) {
        // Searching from the end finds the file name's parentheses even if the sentence has some
        // of its own.
        const auto open = line.rfind('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        auto sound = movie::readSound(librivox / (line.substr(open + 1, close - open - 1) + ".wav"), 0, rate, 1);
        if (!sound)
            return {};
        // Counted from the samples gathered so far, pauses included: after a first sentence of 3
        // s, the second starts at 3.8 s.
        const double start = double(out.samples.size()) / rate;
        out.samples.insert(out.samples.end(), sound->samples.begin(), sound->samples.end());
        out.spans.emplace_back(start, double(out.samples.size()) / rate);
        // Added after the span is recorded, so the span covers speech only.
        out.samples.insert(out.samples.end(), std::size_t(pause * rate), 0.0f);
        std::set<std::string> words;
        std::string word;
        // The added space flushes the last word, since a word is stored only when a space follows
        // it.
        for (char c : line.substr(0, open) + " ") {
            if (c == ' ') {
                // The markers are compared before key() runs, because it would turn both into the
                // word "s".
                if (!word.empty() && word != "<s>" && word != "</s>")
                    words.insert(key(word));
                word.clear();
            } else {
                word += c;
            }
        }
        out.words.push_back(std::move(words));
    }
    return out;
}

TEST(SystemRecognizer, ReadSpeechComesBackSentenceBySentenceWithItsWords)
{
    if (!SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    const Read read = readSentences();
    ASSERT_EQ(read.spans.size(), 5u) << "pocketsphinx-testdata is missing: run scripts/setup";

    const auto pieces = speechPieces(read.samples, rate);
    ASSERT_EQ(pieces.size(), 5u);

    auto heard = SystemRecognizer::transcribe(read.samples, "en_US");
    ASSERT_TRUE(heard) << heard.error().description();
    // Stops the test on a mismatch, which keeps the indexing into read.spans and read.words in
    // range.
    ASSERT_EQ(heard->size(), 5u);
    for (std::size_t i = 0; i < heard->size(); ++i) {
        const auto& s = (*heard)[i];
        ASSERT_FALSE(s.words.empty());
        // Within its own recording, give or take the quiet kept around it.
        EXPECT_GE(s.start, read.spans[i].first - 0.25) << i;
        EXPECT_LE(s.end, read.spans[i].second + 0.25) << i;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(s.text.front()))) << s.text;
        EXPECT_EQ(s.text.back(), '.') << s.text;
        std::size_t found = 0;
        for (const auto& w : s.words)
            found += read.words[i].contains(key(w.text)) ? 1 : 0;
        // Of ten words heard, at least six must belong to the sentence. The next check guards
        // against hearing too little, measured against the sentence's distinct words.
        EXPECT_GE(double(found), 0.6 * double(s.words.size())) << s.text;
        EXPECT_GE(double(found), 0.5 * double(read.words[i].size())) << s.text;
    }
}

TEST(SpeechPieces, SilenceHasNoneAndAnEvenToneIsOne)
{
    const std::vector<float> silence(rate * 2, 0.0f);
    EXPECT_TRUE(speechPieces(silence, rate).empty());
    std::vector<float> tone(rate * 3);
    // A steady wave with no pause, so the single piece must run from sample 0 to one past the
    // last, 48000.
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * float(std::sin(double(i) * 0.1));
    const auto pieces = speechPieces(tone, rate);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].begin, 0u);
    EXPECT_EQ(pieces[0].end, tone.size());
}

} // namespace
} // namespace qc::speech
