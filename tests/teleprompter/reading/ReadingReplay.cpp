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
    for (const ReplayMoment& moment : moments)
        if (moment.readWord && *moment.readWord > scriptWord)
            return moment.time;
    return std::nullopt;
}

std::optional<Replay> replayReading(const ScriptDocument& document, const SpokenReading& reading, int fromWord,
                                    const std::filesystem::path& folder, std::string& why, RecognizerStalls stalls)
{
    const auto english = speech::SystemRecognizer::englishModel();
    const auto files =
        ScriptLanguageModel::prepare(document, folder / "cache", english.dictionary, english.languageModel);
    if (!files) {
        why = files.error();
        return std::nullopt;
    }
    auto decoder = EnglishDecoder::load({english.acoustic, english.languageModel, english.dictionary, *files});
    if (!decoder || !(*decoder)->begin()) {
        why = decoder ? "the recogniser couldn't begin listening" : decoder.error();
        return std::nullopt;
    }

    // The teleprompter model, given every output as the follower hands it on.
    SettingsStore store(folder / "settings.json");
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
    SpeechAudioPipe pipe(48000, 1);
    pipe.connect();
    UtteranceReader reader;
    TranscriptSplitter splitter;
    ScriptTracker tracker(document);
    tracker.reset(fromWord);
    const auto hand = [&](const std::optional<TrackingOutput>& output, double time) {
        if (!output)
            return;
        followers.last->pass(*output);
        replay.moments.push_back({time, *output, model.readWord()});
    };
    std::vector<std::int16_t> block(SpeechAudioPipe::outputRate / 10);
    constexpr std::size_t frames = 480; // 10 ms buffers, as the sound server hands them
    const std::size_t total = reading.at48k.size();
    std::size_t at = 0;
    for (std::size_t n = 1;; ++n) {
        if (at < total) {
            const std::size_t count = std::min(frames, total - at);
            pipe.audio({reading.at48k.data() + at, count, 1, double(at) / 48000});
            at += count;
        }
        if (n % 10 != 0)
            continue;
        // Every 0.1 s: the recogniser reads what arrived, then the tracker's tick, on the clock
        // the application gives the tracker: the sound's. Held up, neither happens (a busy
        // machine holds the recogniser's thread or the main thread, where results and ticks
        // queue).
        const double now = double(n) * frames / 48000;
        const bool held = stalls.every > 0 && std::fmod(now, stalls.every) < stalls.stall && at < total;
        bool read = false;
        for (std::size_t got; !held && (got = pipe.read(block.data(), block.size())) > 0;) {
            read = true;
            auto heard = reader.feed(**decoder, block.data(), got);
            if (!heard) {
                why = heard.error();
                return std::nullopt;
            }
            const double sound = reader.soundSeconds();
            for (const auto& result : *heard) {
                char line[64];
                std::snprintf(line, sizeof line, "%6.2f %s ", now, result.isFinal ? "final" : "part ");
                replay.heard.push_back(line + result.words.join(' ').toStdString());
                std::vector<RecognisedSegment> segments;
                for (const QString& word : result.words)
                    segments.push_back({word, 0, {}});
                for (const auto& update : splitter.ingest(heardWords(segments, document.language), result.isFinal, sound))
                    hand(tracker.process(update), now);
            }
        }
        if (held)
            continue;
        hand(tracker.tick(reader.soundSeconds()), now);
        if (at >= total && !read)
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
        if (said != nullptr && dimmed)
            lags.push_back(*dimmed - said->end);
    }
    return lags;
}

} // namespace qc::teleprompter::test
