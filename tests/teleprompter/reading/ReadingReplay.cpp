/*
 * Turns a spoken reading into timed tracker outputs in two passes that share nothing but the
 * stored reads. The first pushes the 48 kHz sound through the audio pipe into the decoder and
 * keeps what each read gave, stamped with the seconds of sound consumed. The second feeds those
 * reads to the splitter and the tracker on a simulated clock, and passes each output to the model
 * before noting which word the model counts as read. Nothing waits for real time: loop counters
 * stand for steps of 10 ms and 20 ms. Failures return an empty optional with the reason in `why`.
 */
#include "ReadingReplay.h"

#include "../QuietFollowers.h"

#include "platform/settings/SettingsStore.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/tracking/ScriptTracker.h"
#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/HeardText.h"
#include "teleprompter/voice/ScriptLanguageModel.h"
#include "teleprompter/voice/SpeechAudioPipe.h"
#include "teleprompter/voice/UtteranceReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qc::teleprompter::test {

std::optional<double> Replay::dimmedAt(int scriptWord) const
{
    // readWord must be past the word, not on it: word 5 is dimmed at the first moment with
    // readWord 6 or more. A jump of readWord from 5 to 9 gives words 5 to 8 the same time.
    for (const ReplayMoment& moment : moments)
        if (moment.readWord && *moment.readWord > scriptWord)
            return moment.time;
    return std::nullopt;
}

std::optional<Hearing> hearReading(const ScriptDocument& document, const SpokenReading& reading,
                                   const std::filesystem::path& folder, std::string& why)
{
    const auto english = speech::SystemRecognizer::englishModel();
    const auto files =
        ScriptLanguageModel::prepare(document, folder / "cache", english.dictionary, english.languageModel);
    if (!files) {
        why = files.error();
        return std::nullopt;
    }
    auto decoder = EnglishDecoder::load({english.acoustic, english.languageModel, english.dictionary, *files});
    // A decoder that failed to load brings its own error; one that loaded but wouldn't begin has
    // none to give, so a sentence is supplied for it.
    if (!decoder || !(*decoder)->begin()) {
        why = decoder ? "the recogniser couldn't begin listening" : decoder.error();
        return std::nullopt;
    }
    Hearing hearing;
    SpeechAudioPipe pipe(48000, 1);
    pipe.connect();
    UtteranceReader reader;
    // The recogniser's thread reads at most 0.1 s at a time; once it has caught up, what came
    // in since its last read: the sound server's 10 ms buffers, two of them after its 20 ms
    // pause.
    std::vector<std::int16_t> block(SpeechAudioPipe::outputRate / 10);
    constexpr std::size_t frames = 480;
    // 0.02 s at 48000 Hz is 960 frames, so two buffers of 480 go in before each read.
    constexpr std::size_t buffersPerRead = std::size_t(Hearing::readEvery * 48000) / frames;
    const std::size_t total = reading.at48k.size();
    std::size_t at = 0;
    // n counts on after the sound has run out, so that the pipe still gets its read turns. The
    // loop ends at the first such turn that finds the pipe empty; a reading without samples ends
    // at n = 2 with no reads.
    for (std::size_t n = 1;; ++n) {
        if (at < total) {
            const std::size_t count = std::min(frames, total - at);
            pipe.audio({reading.at48k.data() + at, count, 1, double(at) / 48000});
            at += count;
        }
        if (n % buffersPerRead != 0)
            continue;
        bool read = false;
        // Drains the pipe. A turn that takes more than one block adds a step for each block.
        for (std::size_t got; (got = pipe.read(block.data(), block.size())) > 0;) {
            read = true;
            auto heard = reader.feed(**decoder, block.data(), got);
            if (!heard) {
                why = heard.error();
                return std::nullopt;
            }
            RecognizerRead step{reader.soundSeconds(), {}};
            for (auto& result : *heard)
                step.results.push_back({std::move(result.words), result.isFinal});
            hearing.reads.push_back(std::move(step));
        }
        if (at >= total && !read)
            break;
    }
    return hearing;
}

std::optional<Replay> replayHearing(const ScriptDocument& document, const Hearing& hearing, int fromWord,
                                    const std::filesystem::path& folder, std::string& why, MainThreadStalls stalls)
{
    // The teleprompter model, given every output as the follower hands it on.
    SettingsStore store(folder / "settings.json");
    // Like the store, declared before the model and therefore destroyed after it.
    QuietFollowers followers;
    TeleprompterModel model(store, followers, nullptr);
    model.setScript(document.text);
    model.setFollowVoice(false);
    model.setSessionActive(true);
    model.setFollowVoice(true);
    if (followers.last == nullptr) {
        why = "the teleprompter made no follower";
        return std::nullopt;
    }

    Replay replay;
    TranscriptSplitter splitter;
    ScriptTracker tracker(document);
    tracker.reset(fromWord);
    const auto hand = [&](const std::optional<TrackingOutput>& output, double time) {
        if (!output)
            return;
        // The model gets the output first, so that the readWord() stored beside it already
        // reflects this output and not the one before.
        followers.last->pass(*output);
        replay.moments.push_back({time, *output, model.readWord()});
    };
    // Every 20 ms the main thread takes the recogniser's reads that have come (a read made
    // on time comes as its sound ends), every 0.1 s it ticks the tracker on the sound's clock
    // as far as the reads it took. Held up, it takes neither: the reads queue, and the tick
    // comes once, late, after them.
    const int readsPerTick = int(std::lround(0.1 / Hearing::readEvery));
    const double last = hearing.reads.empty() ? 0 : hearing.reads.back().sound;
    double clock = 0;
    std::size_t next = 0;
    for (int n = 1;; ++n) {
        // Multiplied rather than summed, so that rounding errors don't pile up over a long
        // reading.
        const double now = n * Hearing::readEvery;
        // With every = 3.0 and stall = 1.2 the thread is held from the start to about 1.2 s, then
        // from 3.0 to 4.2 s, and so on. Past the last read nothing is held, otherwise the skipped
        // end test could keep the loop going.
        const bool held = stalls.every > 0 && std::fmod(now, stalls.every) < stalls.stall && now < last;
        if (held)
            continue;
        for (; next < hearing.reads.size() && hearing.reads[next].sound <= now + 1e-9; ++next) {
            const RecognizerRead& read = hearing.reads[next];
            // The tracker's clock is the sound of the reads taken so far, not `now`, so it stands
            // still during a hold-up and never runs backwards.
            clock = std::max(clock, read.sound);
            for (const auto& result : read.results) {
                char line[64];
                std::snprintf(line, sizeof line, "%6.2f %s ", now, result.isFinal ? "final" : "part ");
                replay.heard.push_back(line + result.words.join(' ').toStdString());
                std::vector<RecognisedSegment> segments;
                for (const QString& word : result.words)
                    segments.push_back({word, 0, {}});
                // The splitter is told when the words were heard, the moment records when they
                // were handed on: a read of 3.10 s taken at 4.20 s is ingested as 3.10 and noted
                // as 4.20.
                for (const auto& update : splitter.ingest(heardWords(segments, document.language), result.isFinal,
                                                          read.sound))
                    hand(tracker.process(update), now);
            }
        }
        if (n % readsPerTick == 0)
            hand(tracker.tick(clock), now);
        // Running 0.1 s past the last read leaves room for one more tick after all reads are
        // taken.
        if (next >= hearing.reads.size() && now > last + 0.1)
            break;
    }
    return replay;
}

std::vector<double> lagsOf(const Replay& replay, const SpokenReading& reading, const std::vector<int>& words)
{
    std::vector<double> lags;
    for (const int word : words) {
        const SpokenWord* said = reading.said(word);
        const auto dimmed = replay.dimmedAt(word);
        // Words never said or never dimmed are left out, so the result can be shorter than
        // `words`; comparing the sizes shows whether any is missing. A word dimmed before its end
        // gives a negative lag.
        if (said != nullptr && dimmed)
            lags.push_back(*dimmed - said->end);
    }
    return lags;
}

} // namespace qc::teleprompter::test
