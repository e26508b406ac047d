// Readings by a synthetic voice replayed through the voice-following road on the sound's own
// clock (deterministic, whatever the machine's load), also with the main thread held up as on a
// busy machine: a reader who reads the script as written
// never sees a state other than following, no word is dimmed before the reader has said it (or
// a word after it), and the dimming keeps up.

#include "ReadingReplay.h"
#include "SpokenReading.h"

#include "speech/recognizers/SystemRecognizer.h"
#include "support/Percentile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace qc::teleprompter::test {
namespace {

using qc::test::percentile;

const QString script = QStringLiteral(
    "Welcome to this short tour of the new editor. Open the settings menu and choose a color for the timeline. "
    "Then press the save button to keep your changes. Now we look at the list of recent files. "
    "Pick the first one and open it in a new window. The preview shows every frame of your take. "
    "Drag the yellow handle to trim the start of the clip. Export the movie when you are happy with it. "
    "The file goes to the folder you chose before. That is all for today, thank you for watching.");

// A script of numbers written in digits, as a price list or a set-up guide has them.
const QString numbersScript = QStringLiteral(
    "Our team meets on floor 31 every Monday morning. The printer answers on line 4040 whenever the office opens. "
    "Visitors sign in at desk 205 beside the lifts. The car park closes at 11 on weekdays. "
    "Call extension 1200 if the front door is locked.");

struct Case {
    const char* name;
    std::vector<ReadingPiece> pieces;
    int fromWord = 0; // where the reader was put before reading
    // How long a state other than following may be shown when the reader is on the script: none
    // for the reader who reads as written. Where a sentence was skipped or talk came before,
    // the recogniser's longer misheard runs (seven words for "the save button to keep your
    // changes") can't be told from talk off the script until the reader is found again.
    double falseSecondsAllowed = 0;
    // A main thread held up now and then, as on a busy machine: the words reach the tracker late
    // and bunched, and every bound on the time a thing takes to show grows by the hold-up.
    MainThreadStalls stalls = {};
    // Who reads, after how long a silence, into what.
    ReadingVoice voice = {};
    const QString* text = &script;
};

// espeak-ng and the recogniser may put the border between two words a few hundredths of a
// second apart: a word dimmed less than one tick of the tracker before espeak-ng began it counts
// as dimmed when said.
constexpr double wordBorderSlack = 0.1;

std::string describe(const Replay& replay, const SpokenReading& reading)
{
    std::string text;
    for (const SpokenWord& w : reading.words) {
        char line[64];
        std::snprintf(line, sizeof line, "said %d %.2f-%.2f\n", w.scriptWord, w.start, w.end);
        text += line;
    }
    for (const std::string& line : replay.heard)
        text += line + "\n";
    for (const ReplayMoment& m : replay.moments) {
        char line[96];
        std::snprintf(line, sizeof line, "%6.2f %-12s %6.2f heard %6.2f read %d\n", m.time,
                      caseName(m.output.state).data(), m.output.wordPosition, m.output.heardPosition,
                      m.readWord.value_or(-1));
        text += line;
    }
    return text;
}

// Each reading is spoken and heard once, whichever cases hand its hearing on to the tracker.
struct Heard {
    SpokenReading reading;
    Hearing hearing;
};

std::string keyOf(const QString& text, const std::vector<ReadingPiece>& pieces, const ReadingVoice& voice)
{
    std::string key = text.toStdString() + "|" + voice.name + " " + std::to_string(voice.wordsPerMinute) + " " + std::to_string(voice.leadSeconds)
        + " " + (voice.noiseDbfs ? std::to_string(*voice.noiseDbfs) : "-") + " " + std::to_string(voice.floorFrom) + "|";
    for (const ReadingPiece& piece : pieces) {
        if (const auto* sentences = std::get_if<ScriptSentences>(&piece))
            key += std::to_string(sentences->first) + "-" + std::to_string(sentences->last) + "|";
        else
            key += std::get<OtherTalk>(piece).text + "|";
    }
    return key;
}

class ReadingReplay : public ::testing::TestWithParam<Case> {
protected:
    static void TearDownTestSuite()
    {
        heard().clear();
        folder().reset();
    }
    static std::map<std::string, Heard>& heard()
    {
        static std::map<std::string, Heard> readings;
        return readings;
    }
    static std::unique_ptr<QTemporaryDir>& folder()
    {
        static std::unique_ptr<QTemporaryDir> dir;
        return dir;
    }
    // The reading of the pieces, and what the recogniser heard of it; none with the reason.
    static const Heard* hear(const ScriptDocument& document, const std::vector<ReadingPiece>& pieces,
                             const ReadingVoice& voice, std::string& why)
    {
        if (!folder())
            folder() = std::make_unique<QTemporaryDir>();
        const std::filesystem::path path = folder()->path().toStdString();
        const std::string key = keyOf(document.spokenText, pieces, voice);
        if (auto found = heard().find(key); found != heard().end())
            return &found->second;
        auto reading = speakReading(document, pieces, path, voice);
        if (!reading) {
            why = "espeak-ng or sox failed";
            return nullptr;
        }
        auto hearing = hearReading(document, *reading, path, why);
        if (!hearing)
            return nullptr;
        return &heard().emplace(key, Heard{std::move(*reading), std::move(*hearing)}).first->second;
    }
};

TEST_P(ReadingReplay, FollowsWithoutFalseStatesOrEarlyDimming)
{
    if (!speech::SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QTemporaryDir dir;
    const Case& c = GetParam();
    const ScriptDocument document(*c.text, PrompterLanguage::english);
    std::string why;
    const Heard* heard = hear(document, c.pieces, c.voice, why);
    ASSERT_TRUE(heard) << why;
    const SpokenReading* reading = &heard->reading;
    const auto replay = replayHearing(document, heard->hearing, c.fromWord, dir.path().toStdString(), why, c.stalls);
    ASSERT_TRUE(replay) << why;
    const bool verbose = std::getenv("QC_REPLAY_VERBOSE") != nullptr;

    // When talk off the script is going on (from its first word to its last word's end).
    std::vector<std::pair<double, double>> talk;
    for (std::size_t i = 0; i < reading->words.size(); ++i) {
        const SpokenWord& w = reading->words[i];
        if (w.scriptWord >= 0)
            continue;
        if (!talk.empty() && i > 0 && reading->words[i - 1].scriptWord < 0)
            talk.back().second = w.end;
        else
            talk.emplace_back(w.start, w.end);
    }
    // Off script or lost is the truth from 1.4 s into the talk until the reader has said two
    // script words after it.
    const auto offScriptTrue = [&](double t) {
        for (const auto& [from, to] : talk) {
            double back = to;
            int count = 0;
            for (const SpokenWord& w : reading->words)
                if (w.scriptWord >= 0 && w.start > to && ++count == 2) {
                    back = w.end + 1.5;
                    break;
                }
            if (t >= from && t <= back)
                return true;
        }
        return false;
    };

    int falseStates = 0;
    int paraphrases = 0;
    double falseSeconds = 0; // shown in a false state
    int earlyWords = 0;
    double earliest = 0; // seconds
    std::string faults;
    for (std::size_t i = 0; i < replay->moments.size(); ++i) {
        const ReplayMoment& m = replay->moments[i];
        const TrackingState s = m.output.state;
        const bool wrong = s == TrackingState::paraphrasing
            || ((s == TrackingState::offScript || s == TrackingState::lost) && !offScriptTrue(m.time));
        if (wrong) {
            ++falseStates;
            paraphrases += s == TrackingState::paraphrasing;
            falseSeconds += (i + 1 < replay->moments.size() ? replay->moments[i + 1].time : reading->seconds()) - m.time;
            faults += "  " + std::to_string(m.time) + " s: " + std::string(caseName(s)) + "\n";
        }
    }
    // Dimmed words: each must have been begun by the time it was first dimmed, or a later word
    // of the script (a word skipped is read once a word after it is).
    for (int k = c.fromWord; k < int(document.words.size()); ++k) {
        const auto dimmed = replay->dimmedAt(k);
        if (!dimmed)
            continue;
        double begins = INFINITY;
        for (const SpokenWord& w : reading->words)
            if (w.scriptWord >= k)
                begins = std::min(begins, w.start);
        if (begins - *dimmed > wordBorderSlack) {
            earliest = std::max(earliest, begins - *dimmed);
            ++earlyWords;
            faults += "  " + std::to_string(*dimmed) + " s: word " + std::to_string(k) + " \""
                + document.words[std::size_t(k)].text.toStdString() + "\" dimmed "
                + std::to_string(begins - *dimmed) + " s before it was said\n";
        }
    }
    // The reader who reads as written is never taken for one who says it in other words, nor
    // for one talking off the script; no word is greyed before the reader has said it.
    EXPECT_EQ(paraphrases, 0) << faults;
    EXPECT_LE(falseSeconds, c.falseSecondsAllowed) << faults;
    EXPECT_EQ(earlyWords, 0) << faults;

    // Talk off the script is shown as such while it goes on: at most 2 s after it began.
    for (const auto& [from, to] : talk) {
        std::optional<double> shown;
        for (const ReplayMoment& m : replay->moments)
            if (m.time >= from && m.time <= to + 1
                && (m.output.state == TrackingState::offScript || m.output.state == TrackingState::lost)) {
                shown = m.time - from;
                break;
            }
        ASSERT_TRUE(shown) << "talk off the script from " << from << " s was never shown";
        std::printf("%s: talk off the script shown %.2f s after it began\n", c.name, *shown);
        EXPECT_LE(*shown, 2.0 + c.stalls.stall);
    }

    // Every word read is dimmed, the last included, and soon.
    std::vector<int> spoken;
    for (const SpokenWord& w : reading->words)
        if (w.scriptWord >= 0)
            spoken.push_back(w.scriptWord);
    const std::vector<double> lags = lagsOf(*replay, *reading, spoken);
    EXPECT_EQ(lags.size(), spoken.size()) << "words read but never dimmed";
    std::printf("%s: %zu words, lag median %.2f s, 95th %.2f s, false states %d (%.1f s), words dimmed early %d (by up "
                "to %.2f s)\n",
                c.name, spoken.size(), percentile(lags, 0.5), percentile(lags, 0.95), falseStates, falseSeconds,
                earlyWords, earliest);
    EXPECT_LT(percentile(lags, 0.5), 1.0 + c.stalls.stall);
    EXPECT_LT(percentile(lags, 0.95), 3.0 + c.stalls.stall);
    // The reader who begins after a pause, as after pressing record, sees the text follow from the
    // first words on, whatever the voice: each of the first four words read is dimmed within a
    // second of being said. (Speech from the sound's very first sample is dimmed once the
    // recogniser has heard a few words, 1.7 s in.)
    const std::vector<int> start(spoken.begin(),
                                 spoken.begin() + (c.voice.leadSeconds > 0 ? std::min<std::ptrdiff_t>(4, std::ssize(spoken)) : 0));
    const std::vector<double> startLags = lagsOf(*replay, *reading, start);
    EXPECT_EQ(startLags.size(), start.size()) << "a first word read was never dimmed";
    for (std::size_t i = 0; i < startLags.size(); ++i)
        EXPECT_LT(startLags[i], 1.0 + c.stalls.stall) << "word " << start[i] << " of the first four read";
    if (verbose || HasFailure())
        std::printf("%s", describe(*replay, *reading).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ReadingReplay,
    ::testing::Values(Case{"wordPerfect", {ScriptSentences{0, 9}}},
                      Case{"sentenceSkipped", {ScriptSentences{0, 2}, ScriptSentences{4, 9}}, 0, 1.5},
                      Case{"offScriptTalk",
                           {ScriptSentences{0, 3},
                            OtherTalk{"Oh, hold on a second, I just need a sip of water, sorry about that."},
                            ScriptSentences{4, 9}},
                           0, 1.5},
                      Case{"theEnd", {ScriptSentences{8, 9}}, 77},
                      Case{"wordPerfectMainThreadHeldUp", {ScriptSentences{0, 9}}, 0, 0, {3.0, 1.2}},
                      Case{"offScriptTalkMainThreadHeldUp",
                           {ScriptSentences{0, 3},
                            OtherTalk{"Oh, hold on a second, I just need a sip of water, sorry about that."},
                            ScriptSentences{4, 9}},
                           0, 1.5, {3.0, 1.2}},
                      Case{"afterASecondOfMicrophoneHiss", {ScriptSentences{0, 9}}, 0, 0, {}, {"en-us", 150, 1.0, -49}},
                      // As the sound server's null sink hands it on as it opens: half a second of
                      // digital silence, then the faintest hiss, a bit either way.
                      Case{"afterTheMicrophoneOpens", {ScriptSentences{0, 9}}, 0, 0, {}, {"en-us", 150, 1.5, -90, 0.5}},
                      // A voice unlike the recogniser's typical one, slower.
                      Case{"aBritishVoice", {ScriptSentences{0, 9}}, 0, 0, {}, {"en-gb", 130, 1.0}},
                      Case{"numbersInDigits", {ScriptSentences{0, 4}}, 0, 0, {}, {"en-us", 150, 1.0}, &numbersScript}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qc::teleprompter::test
