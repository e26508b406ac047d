// How closely voice following keeps up with a reader, and how soon it starts listening, on
// espeak-ng reading a script of six sentences.
//
// followLag: the narration goes through the microphone path in real time (48 kHz sound into the
// converter, the live decoder with the script's model, the splitter, the tracker with its 0.1 s
// tick). A word's lag is the time from its end in the narration to the tracker's position
// passing it, which is when the panel dims it. Word ends come from decoding the whole narration
// at once with the script's model alone. Counters: the median and 95th percentile of the lag
// (`median_ms`, `p95_ms`, negative when the tracker runs ahead of the voice), the share of the
// timed words that were passed (`passed`), the processor share of the whole process while
// following (`cpu`), the core count and the load average when the run began.
//
// The same, for the three moments a reader notices most (`lag_ms` of the first four timed words
// of the moment, at the median over the repetitions, and `p95_ms`):
//   followStart: the first words of the script;
//   followSkip: the reader reads two sentences, skips the third and reads on from the fourth;
//     `lag_ms` is that of the fourth sentence's first words (where the text lands), and
//     `drift_words` how far the position went into the skipped sentence before the tracker
//     reached the fourth;
//   followOffScript: after two sentences the reader talks off the script for about 3.6 s, then
//     reads on from the third; `lag_ms` is that of the third sentence's first words.
// Beside each, the text's own figures (`panel_median_ms`, `panel_ms`, `panel_p95_ms`,
// `panel_drift_words`): the teleprompter model is given every output and ticked 60 times a
// second on a layout of one line per sentence, and a word counts as passed by the text when the
// word position on the reading line has gone past it.
//
// With QC_BENCH_WORDS set, every update the tracker is given and every timed word's lag go to
// the standard error.
//
// decoderStart: loading the decoder with the script's dictionary, against loading it with the
// full dictionary of the language (how it was loaded before), both with the script's model;
// scriptModelBuild: making the script's model when it is not in the cache.

#include "platform/settings/SettingsStore.h"
#include "support/Percentile.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/tracking/ScriptTracker.h"
#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/HeardText.h"
#include "teleprompter/voice/LiveDecoder.h"
#include "teleprompter/voice/ScriptLanguageModel.h"
#include "teleprompter/voice/SpeechAudioPipe.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <pocketsphinx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <variant>

#include <sys/resource.h>

namespace {

using namespace qc::teleprompter;
using Clock = std::chrono::steady_clock;
using qc::test::percentile;

const QString script = QStringLiteral(
    "Welcome to this short tour of the new editor. Open the settings menu and choose a color for the timeline. "
    "Then press the save button to keep your changes. Now we look at the list of recent files. "
    "Pick the first one and open it in a new window. That is all for today, thank you for watching.");

const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellcast-bench-teleprompter";

template <class T>
std::vector<T> readRaw(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<T> samples(bytes.size() / sizeof(T));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(T));
    return samples;
}

struct Narration {
    std::vector<float> at48k;        // what the sound server hands the microphone path
    std::vector<std::int16_t> at16k; // for the word ends
    // The script's sentences each piece reads, and where the piece begins in the sound; none
    // for talk off the script.
    struct Piece {
        std::optional<std::pair<int, int>> sentences; // first and last, inclusive
        double start = 0;
    };
    std::vector<Piece> pieces;
};

// One piece read by espeak-ng, at both rates.
std::optional<std::pair<std::vector<float>, std::vector<std::int16_t>>> speak(const std::string& name, const std::string& text)
{
    std::filesystem::create_directories(folder);
    const std::string wav = (folder / (name + ".wav")).string();
    const std::string r48 = (folder / (name + "48.raw")).string();
    const std::string r16 = (folder / (name + "16.raw")).string();
    const std::string make = "espeak-ng -v en-us -s 150 -w '" + wav + "' '" + text + "' && sox '" + wav
        + "' -r 48000 -c 1 -b 32 -e floating-point -t raw '" + r48 + "' && sox '" + wav
        + "' -r 16000 -c 1 -b 16 -e signed-integer -t raw '" + r16 + "'";
    if (std::system(make.c_str()) != 0)
        return std::nullopt;
    return std::pair{readRaw<float>(r48), readRaw<std::int16_t>(r16)};
}

// The script's sentences and other talk read one after the other, with 2 s of silence after
// the last so its words are finished. Pieces: a sentence range of the script, or other words.
Narration narrate(const std::string& name, const std::vector<std::variant<std::pair<int, int>, std::string>>& pieces)
{
    const ScriptDocument document(script, PrompterLanguage::english);
    Narration made;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string text;
        std::optional<std::pair<int, int>> sentences;
        if (const auto* range = std::get_if<std::pair<int, int>>(&pieces[i])) {
            sentences = *range;
            // From the range's first word to the next sentence's (or the script's end).
            const int from = document.words[std::size_t(document.sentences[std::size_t(range->first)].firstWord)].range.location;
            const std::size_t next = std::size_t(range->second) + 1;
            const int to = next < document.sentences.size()
                ? document.words[std::size_t(document.sentences[next].firstWord)].range.location
                : int(script.size());
            text = script.mid(from, to - from).trimmed().toStdString();
        } else {
            text = std::get<std::string>(pieces[i]);
        }
        const auto sound = speak(name + "-" + std::to_string(i), text);
        if (!sound)
            return Narration{};
        made.pieces.push_back({sentences, double(made.at16k.size()) / 16000});
        made.at48k.insert(made.at48k.end(), sound->first.begin(), sound->first.end());
        made.at16k.insert(made.at16k.end(), sound->second.begin(), sound->second.end());
    }
    made.at48k.resize(made.at48k.size() + 2 * 48000, 0.f);
    return made;
}

// The whole script read straight through.
const Narration& narration()
{
    static const Narration made = narrate("reading", {std::pair{0, 5}});
    return made;
}

struct Model {
    ScriptDocument document{script, PrompterLanguage::english};
    qc::speech::SystemRecognizer::EnglishModel english = qc::speech::SystemRecognizer::englishModel();
    std::optional<ScriptLanguageModel::Files> files;
};

const Model& model()
{
    static const Model made = [] {
        Model m;
        auto files = ScriptLanguageModel::prepare(m.document, folder / "cache", m.english.dictionary, m.english.languageModel);
        if (files)
            m.files = *files;
        return m;
    }();
    return made;
}

// The end of each script word of `first` … `last` in a piece of sound, in seconds, from decoding
// all of it at once with the script's model alone and lining the words up with the script's;
// words it missed are absent.
std::map<int, double> wordEnds(const Model& m, std::span<const std::int16_t> samples, int first, int last)
{
    const std::string hmm = m.english.acoustic.string();
    const std::string lm = m.files->arpa.string();
    const std::string dict = m.files->dictionary.string();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict", dict.c_str(),
                                   "-logfn", "/dev/null", nullptr);
    ps_decoder_t* decoder = ps_init(config);
    std::vector<std::pair<QString, double>> heard;
    ps_start_utt(decoder);
    ps_process_raw(decoder, samples.data(), samples.size(), FALSE, TRUE);
    ps_end_utt(decoder);
    for (ps_seg_t* seg = ps_seg_iter(decoder); seg != nullptr; seg = ps_seg_next(seg)) {
        QString word = QString::fromUtf8(ps_seg_word(seg));
        if (word.startsWith('<') || word.startsWith('['))
            continue;
        if (const auto paren = word.indexOf('('); paren > 0)
            word.truncate(paren);
        int start = 0, end = 0;
        ps_seg_frames(seg, &start, &end);
        heard.emplace_back(ScriptDocument::normalize(word), (end + 1) / 100.0);
    }
    ps_free(decoder);
    cmd_ln_free_r(config);

    // The longest common subsequence of heard and script words.
    const std::vector<ScriptWord> words(m.document.words.begin() + first, m.document.words.begin() + last + 1);
    const std::size_t h = heard.size(), s = words.size();
    std::vector<std::vector<int>> longest(h + 1, std::vector<int>(s + 1, 0));
    for (std::size_t i = h; i-- > 0;)
        for (std::size_t j = s; j-- > 0;)
            longest[i][j] = heard[i].first == words[j].normalized ? longest[i + 1][j + 1] + 1
                                                                  : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::map<int, double> ends;
    for (std::size_t i = 0, j = 0; i < h && j < s;) {
        if (heard[i].first == words[j].normalized) {
            ends[first + int(j)] = heard[i].second;
            ++i, ++j;
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return ends;
}

// The word ends of every piece of the narration that reads the script, on the narration's clock.
std::map<int, double> wordEnds(const Model& m, const Narration& sound)
{
    std::map<int, double> ends;
    for (std::size_t i = 0; i < sound.pieces.size(); ++i) {
        const auto& piece = sound.pieces[i];
        if (!piece.sentences)
            continue;
        const auto from = std::size_t(std::lround(piece.start * 16000));
        const auto to = i + 1 < sound.pieces.size() ? std::size_t(std::lround(sound.pieces[i + 1].start * 16000))
                                                    : sound.at16k.size();
        const int first = m.document.sentences[std::size_t(piece.sentences->first)].firstWord;
        const int last = m.document.sentences[std::size_t(piece.sentences->second)].lastWord;
        for (const auto& [word, end] :
             wordEnds(m, std::span(sound.at16k).subspan(from, to - from), first, last))
            ends[word] = piece.start + end;
    }
    return ends;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double loadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// The panel's side of a reading: the teleprompter model moving the text towards the tracker's
// outputs, ticked 60 times a second, on a layout of one line per sentence.
class Relay : public VoiceFollowing {
public:
    QCoro::Task<qc::Result<void, std::string>> start(int, std::optional<std::string>) override
    {
        co_return qc::Result<void, std::string>();
    }
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }
    void resetTracker(int) override {}
    void stop() override {}
    void pass(const TrackingOutput& out) { emit output(out); }

private:
    bool paused_ = false;
};

class Relays : public VoiceFollowers {
public:
    std::unique_ptr<VoiceFollowing> make(const ScriptDocument&) override
    {
        auto relay = std::make_unique<Relay>();
        last = relay.get();
        return relay;
    }
    bool needsDownloadedModel(PrompterLanguage) const override { return false; }
    Relay* last = nullptr;
};

struct Panel {
    static constexpr double lineHeight = 46.4;
    explicit Panel(const ScriptDocument& document)
    {
        static int argc = 1;
        static char name[] = "bench_teleprompter";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv); // the model's timer needs one; it is ticked by hand
        layout = PrompterLayout{{}, {}, lineHeight, int(document.words.size())};
        for (const auto& sentence : document.sentences) {
            layout.lineTops.push_back(lineHeight * sentence.index);
            layout.lineFirstWord.push_back(sentence.firstWord);
        }
        model.setScript(script);
        model.setContentHeight(lineHeight * double(document.sentences.size()));
        model.setLayout(layout);
        model.setFollowVoice(false); // a setting the last run may have stored on
        model.setSessionActive(true);
        model.setFollowVoice(true);
    }
    // Where the text stands, in words: the word position on the reading line.
    double shown() const { return layout.wordPosition(model.offset()); }

    qc::SettingsStore store{folder / "settings.json"};
    Relays followers;
    TeleprompterModel model{store, followers, nullptr};
    PrompterLayout layout;
};

// One reading of a narration through the microphone path in real time.
struct Followed {
    std::map<int, double> passed;                   // when each word was passed
    std::vector<std::pair<double, double>> reached; // (time, position) of every following output
    std::map<int, double> shownPassed;              // when the panel's text moved past each word
    std::vector<std::pair<double, double>> shown;   // (time, word position on the reading line)
    double cpuShare = 0;
    bool ok = false;
};

Followed follow(const Narration& sound, const Model& m)
{
    Followed result;
    struct Heard {
        QStringList words;
        bool isFinal;
        double sound; // the sound's clock, which the tracker runs on as in the application
    };
    std::mutex lock;
    std::vector<Heard> pending;
    double soundRead = 0;
    std::atomic<int> ready{0}; // 1 ready, -1 failed
    SpeechAudioPipe pipe(48000, 1);
    pipe.connect();
    LiveDecoder::Callbacks callbacks;
    callbacks.ready = [&](bool ok, const std::string&) { ready = ok ? 1 : -1; };
    callbacks.read = [&](const std::vector<UtteranceReader::Heard>& results, double soundSeconds) {
        std::lock_guard guard(lock);
        for (const auto& result : results)
            pending.push_back({result.words, result.isFinal, soundSeconds});
        soundRead = soundSeconds;
    };
    callbacks.failed = [&](const std::string&) { ready = -1; };
    LiveDecoder decoder(pipe, {m.english.acoustic, m.english.languageModel, m.english.dictionary, m.files}, callbacks);
    while (ready == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ready < 0)
        return result;

    const auto began = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
    const double cpuBefore = processorSeconds();
    std::atomic<bool> fed{false};
    std::thread microphone([&] {
        // 10 ms buffers at the pace of a real microphone.
        constexpr std::size_t frames = 480;
        for (std::size_t at = 0, n = 0; at < sound.at48k.size(); at += frames, ++n) {
            std::this_thread::sleep_until(began + std::chrono::milliseconds(10 * n));
            const std::size_t count = std::min(frames, sound.at48k.size() - at);
            pipe.audio({sound.at48k.data() + at, count, 1, double(at) / 48000});
        }
        fed = true;
    });

    ScriptTracker tracker(m.document);
    tracker.reset(0);
    TranscriptSplitter splitter;
    Panel panel(m.document);
    double nextFrame = 0;
    const auto passing = [&](const std::optional<TrackingOutput>& output, double now) {
        if (output && panel.followers.last)
            panel.followers.last->pass(*output);
        if (!output
            || (output->state != TrackingState::following && output->state != TrackingState::paraphrasing))
            return;
        result.reached.emplace_back(now, output->wordPosition);
        for (int word = 0; word + 1 <= int(std::floor(output->wordPosition)); ++word)
            result.passed.emplace(word, now);
    };
    double nextTick = 0.1;
    while (!fed || seconds() < double(sound.at48k.size()) / 48000 + 1) {
        std::vector<Heard> arrived;
        double sound = 0;
        {
            std::lock_guard guard(lock);
            arrived.swap(pending);
            sound = soundRead;
        }
        for (const Heard& h : arrived) {
            std::vector<RecognisedSegment> segments;
            for (const QString& word : h.words)
                segments.push_back({word, 0, {}});
            const double now = seconds();
            for (const auto& update : splitter.ingest(heardWords(segments, PrompterLanguage::english), h.isFinal, h.sound)) {
                const auto out = tracker.process(update);
                if (std::getenv("QC_BENCH_WORDS"))
                    std::fprintf(stderr, "%6.2f %s %s -> %.2f %s\n", now, h.isFinal ? "final" : "part ", qPrintable(h.words.join(' ')),
                                 out ? out->wordPosition : -1.0, out ? caseName(out->state).data() : "-");
                passing(out, now);
            }
        }
        if (seconds() >= nextFrame) {
            panel.model.tickAt(seconds());
            const double at = panel.shown();
            result.shown.emplace_back(seconds(), at);
            for (int word = 0; word + 1 <= int(std::floor(at + 1e-6)); ++word)
                result.shownPassed.emplace(word, seconds());
            nextFrame += 1.0 / 60;
        }
        if (seconds() >= nextTick) {
            const auto out = tracker.tick(sound);
            if (out && std::getenv("QC_BENCH_WORDS"))
                std::fprintf(stderr, "%6.2f tick -> %.2f %s\n", seconds(), out->wordPosition, caseName(out->state).data());
            passing(out, seconds());
            nextTick += 0.1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    microphone.join();
    result.cpuShare = (processorSeconds() - cpuBefore) / seconds();
    decoder.stop();
    result.ok = true;
    return result;
}

// The lags of the given timed words in one reading (the dimming's or the text's, by when each
// word was passed), listed when QC_BENCH_WORDS is set.
std::vector<double> lagsOf(const std::map<int, double>& passedAt, const std::map<int, double>& ends, const Model& m,
                           const std::vector<int>& words)
{
    std::vector<double> lags;
    for (const int word : words) {
        const auto end = ends.find(word);
        const auto passed = passedAt.find(word);
        if (end == ends.end() || passed == passedAt.end())
            continue;
        lags.push_back(passed->second - end->second);
        if (std::getenv("QC_BENCH_WORDS"))
            std::fprintf(stderr, "%2d %-10s end %6.2f passed %6.2f lag %6.2f\n", word,
                         qPrintable(m.document.words[std::size_t(word)].text), end->second, passed->second,
                         passed->second - end->second);
    }
    return lags;
}

// The first `count` timed words from `word` on.
std::vector<int> timedFrom(const std::map<int, double>& ends, int word, std::size_t count)
{
    std::vector<int> words;
    for (auto it = ends.lower_bound(word); it != ends.end() && words.size() < count; ++it)
        words.push_back(it->first);
    return words;
}

void followLag(benchmark::State& state)
{
    const Narration& sound = narration();
    const Model& m = model();
    if (sound.at48k.empty() || !m.files) {
        state.SkipWithError("espeak-ng, sox or the script's model is missing");
        return;
    }
    const std::map<int, double> ends = wordEnds(m, sound);
    std::vector<int> timed;
    for (const auto& [word, end] : ends)
        timed.push_back(word);
    std::vector<double> lags;
    std::vector<double> panelLags;
    std::size_t passedCount = 0;
    double cpuShare = 0;
    const double load = loadAverage();
    for (auto _ : state) {
        const Followed run = follow(sound, m);
        if (!run.ok) {
            state.SkipWithError("the decoder couldn't start");
            return;
        }
        cpuShare = run.cpuShare;
        const auto these = lagsOf(run.passed, ends, m, timed);
        passedCount = these.size();
        lags.insert(lags.end(), these.begin(), these.end());
        const auto text = lagsOf(run.shownPassed, ends, m, timed);
        panelLags.insert(panelLags.end(), text.begin(), text.end());
    }
    state.counters["median_ms"] = 1000 * percentile(lags, 0.5);
    state.counters["panel_median_ms"] = 1000 * percentile(panelLags, 0.5);
    state.counters["panel_p95_ms"] = 1000 * percentile(panelLags, 0.95);
    state.counters["p95_ms"] = 1000 * percentile(lags, 0.95);
    state.counters["timed_words"] = double(ends.size());
    state.counters["passed"] = ends.empty() ? 0 : double(passedCount) / double(ends.size());
    state.counters["cpu"] = cpuShare;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load"] = load;
}

// A moment of a reading: the lag of the first four timed words of sentence `landing`, and how far
// the position went past the start of sentence `skipped` (when given) before it got there.
void followMoment(benchmark::State& state, const Narration& sound, int landing, std::optional<int> skipped)
{
    const Model& m = model();
    if (sound.at48k.empty() || !m.files) {
        state.SkipWithError("espeak-ng, sox or the script's model is missing");
        return;
    }
    const std::map<int, double> ends = wordEnds(m, sound);
    const int landingWord = m.document.sentences[std::size_t(landing)].firstWord;
    const std::vector<int> words = timedFrom(ends, landingWord, 4);
    std::vector<double> lags;
    std::vector<double> panelLags;
    std::vector<double> drifts;
    std::vector<double> panelDrifts;
    const double load = loadAverage();
    for (auto _ : state) {
        const Followed run = follow(sound, m);
        if (!run.ok) {
            state.SkipWithError("the decoder couldn't start");
            return;
        }
        const auto these = lagsOf(run.passed, ends, m, words);
        lags.insert(lags.end(), these.begin(), these.end());
        const auto text = lagsOf(run.shownPassed, ends, m, words);
        panelLags.insert(panelLags.end(), text.begin(), text.end());
        if (skipped) {
            // Before the tracker landed: the text's way from there through the skipped sentence
            // is its catching up, not a drift.
            const double from = m.document.sentences[std::size_t(*skipped)].firstWord;
            double landed = INFINITY;
            for (const auto& [time, position] : run.reached)
                if (position >= landingWord) {
                    landed = time;
                    break;
                }
            const auto deepest = [&](const std::vector<std::pair<double, double>>& positions) {
                double most = 0;
                for (const auto& [time, position] : positions)
                    if (time < landed)
                        most = std::max(most, position - from);
                return most;
            };
            drifts.push_back(deepest(run.reached));
            panelDrifts.push_back(deepest(run.shown));
        }
    }
    state.counters["lag_ms"] = 1000 * percentile(lags, 0.5);
    state.counters["p95_ms"] = 1000 * percentile(lags, 0.95);
    state.counters["panel_ms"] = 1000 * percentile(panelLags, 0.5);
    state.counters["panel_p95_ms"] = 1000 * percentile(panelLags, 0.95);
    state.counters["timed_words"] = double(words.size());
    if (skipped) {
        state.counters["drift_words"] = percentile(drifts, 0.5);
        state.counters["panel_drift_words"] = percentile(panelDrifts, 0.5);
    }
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load"] = load;
}

void followStart(benchmark::State& state)
{
    followMoment(state, narration(), 0, std::nullopt);
}

void followSkip(benchmark::State& state)
{
    static const Narration sound = narrate("skip", {std::pair{0, 1}, std::pair{3, 5}});
    followMoment(state, sound, 3, 2);
}

void followOffScript(benchmark::State& state)
{
    // About 3.6 s of talk that is not in the script.
    static const Narration sound =
        narrate("offscript", {std::pair{0, 1}, std::string("Oh, hold on, I just need a sip of water, sorry."),
                              std::pair{2, 5}});
    followMoment(state, sound, 2, std::nullopt);
}

void decoderStart(benchmark::State& state, bool fullDictionary)
{
    const Model& m = model();
    if (!m.files) {
        state.SkipWithError("the script's model couldn't be made");
        return;
    }
    ScriptLanguageModel::Files files = *m.files;
    if (fullDictionary)
        files.dictionary = m.english.dictionary;
    for (auto _ : state) {
        auto decoder = EnglishDecoder::load({m.english.acoustic, m.english.languageModel, m.english.dictionary, files});
        if (!decoder) {
            state.SkipWithError(decoder.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(decoder);
    }
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load"] = loadAverage();
}

// Making the script's model the first time a script is followed: the common words read from the
// general model, the pronunciations from the dictionary, the model written.
void scriptModelBuild(benchmark::State& state)
{
    const Model& m = model();
    const auto cache = folder / "cold-cache";
    for (auto _ : state) {
        std::filesystem::remove_all(cache);
        auto files = ScriptLanguageModel::prepare(m.document, cache, m.english.dictionary, m.english.languageModel);
        if (!files) {
            state.SkipWithError(files.error().c_str());
            return;
        }
    }
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load"] = loadAverage();
}

BENCHMARK(followLag)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(followStart)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(followSkip)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(followOffScript)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(scriptModelBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(decoderStart, scriptDictionary, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(decoderStart, fullDictionary, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
