/*
 * Builds the sound of a reading together with the time span of each word. Each piece is
 * synthesized by espeak-ng, whose callback gathers samples and word events; the samples are joined
 * into one track at the voice's own rate, and the events are matched to script words and shifted
 * to the track's time. Only then is the whole track converted to 48 kHz by sox and the noise floor
 * added, which leaves times in seconds valid. espeak-ng keeps one global state, so synthesis runs
 * under a lock.
 */
#include "SpokenReading.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>

namespace qc::teleprompter::test {

namespace {

// What one call of synthesize gathers; times count from the start of that piece, not of the
// reading.
struct Synthesis {
    std::vector<short> samples;
    std::vector<std::pair<int, double>> wordStarts; // (UTF-8 byte offset of the word, seconds)
};

// espeak-ng calls this repeatedly during a synthesis, with the Synthesis given to espeak_Synth as
// user_data. Text positions count from 1 and audio positions in milliseconds, so position 6 at 250
// is stored as 5 and 0.25. The last call brings no samples, hence the null test.
int collect(short* wav, int count, espeak_EVENT* events)
{
    auto* out = static_cast<Synthesis*>(events->user_data);
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_WORD)
            out->wordStarts.emplace_back(e->text_position - 1, e->audio_position / 1000.0);
    if (wav != nullptr && count > 0)
        out->samples.insert(out->samples.end(), wav, wav + count);
    // 0 lets the synthesis go on; 1 would abort it.
    return 0;
}

// 0 until espeak-ng is first started, then its sample rate in hertz, or -1 if the start failed. A
// failure is kept, so later calls give up at once without trying again.
int voiceRate = 0;

std::optional<Synthesis> synthesize(const std::string& text, const ReadingVoice& voice)
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (voiceRate == 0) {
        voiceRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (voiceRate <= 0) {
            voiceRate = -1;
            return std::nullopt;
        }
        espeak_SetSynthCallback(collect);
    }
    if (voiceRate < 0)
        return std::nullopt;
    // By language, as the command line's -v takes it ("en-gb" names no voice file).
    espeak_VOICE wanted{};
    // Points into voice.name, which outlives the call below.
    wanted.languages = voice.name.c_str();
    if (espeak_SetVoiceByProperties(&wanted) != EE_OK)
        return std::nullopt;
    espeak_SetParameter(espeakRATE, voice.wordsPerMinute, 0);
    Synthesis made;
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr,
                     &made)
        != EE_OK)
        return std::nullopt;
    // The callback writes into `made` through its address, so the synthesis must be over before
    // `made` is returned.
    espeak_Synchronize();
    return made;
}

// The end of the voice in [from, to): the last 10 ms window with sound in it.
double voiceEnd(const std::vector<short>& samples, int rate, double from, double to)
{
    const auto window = std::size_t(rate / 100);
    auto first = std::size_t(std::max(0.0, from) * rate);
    auto last = std::min(samples.size(), std::size_t(std::max(0.0, to) * rate));
    // Steps back from `last` in whole windows; the condition keeps the window's beginning at or
    // after `first`, so the unsigned subtraction can't wrap. At 22050 Hz a window is 220 samples:
    // for 1.0 to 1.5 s with the last 12 windows quiet, the end is (33075 - 2640) / 22050, about
    // 1.38 s.
    for (std::size_t end = last; end >= first + window; end -= window) {
        double energy = 0;
        for (std::size_t i = end - window; i < end; ++i)
            energy += double(samples[i]) * samples[i];
        // Root mean square of the window in 16-bit sample units; 300 or less counts as silence.
        if (std::sqrt(energy / double(window)) > 300)
            return double(end) / rate;
    }
    // No window was loud enough: the word gets zero length.
    return from;
}

// Goes through two raw files with fixed names in `folder`, so each reading overwrites the one
// before.
std::optional<std::vector<float>> to48k(const std::vector<short>& samples, int rate, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto in = folder / "reading.raw";
    const auto out = folder / "reading48.raw";
    {
        // The braces close the file, and so write out its buffer, before sox opens it.
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(short)));
    }
    const std::string command = "sox -t raw -r " + std::to_string(rate) + " -e signed-integer -b 16 -c 1 '" + in.string()
        + "' -r 48000 -e floating-point -b 32 -t raw '" + out.string() + "'";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream file(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<float> result(bytes.size() / sizeof(float));
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(float));
    return result;
}

} // namespace

const SpokenWord* SpokenReading::said(int scriptWord) const
{
    // The first time counts if the word was read more than once. The pointer is into `words` and
    // lasts only while that vector is unchanged.
    for (const SpokenWord& word : words)
        if (word.scriptWord == scriptWord)
            return &word;
    return nullptr;
}

std::optional<SpokenReading> speakReading(const ScriptDocument& document, const std::vector<ReadingPiece>& pieces,
                                          const std::filesystem::path& folder, const ReadingVoice& voice)
{
    std::vector<short> all;
    SpokenReading reading;
    int rate = 0;
    bool led = false;
    for (const ReadingPiece& piece : pieces) {
        std::string text;
        // Byte offset in `text` → script word, for the pieces of the script.
        std::vector<std::pair<int, int>> starts;
        if (const auto* sentences = std::get_if<ScriptSentences>(&piece)) {
            const int firstWord = document.sentences[std::size_t(sentences->first)].firstWord;
            const int lastWord = document.sentences[std::size_t(sentences->last)].lastWord;
            const int from = document.words[std::size_t(firstWord)].range.location;
            const int to = document.words[std::size_t(lastWord)].range.end() + 1; // the full stop
            const QString stretch = document.text.mid(from, to - from);
            // Offsets count UTF-8 bytes from the start of the stretch, not of the script, since
            // the stretch is all espeak-ng is given.
            for (int w = firstWord; w <= lastWord; ++w)
                starts.emplace_back(
                    int(stretch.left(document.words[std::size_t(w)].range.location - from).toUtf8().size()), w);
            text = stretch.toStdString();
        } else {
            text = std::get<OtherTalk>(piece).text;
        }
        auto made = synthesize(text, voice);
        if (!made)
            return std::nullopt;
        rate = voiceRate;
        // The lead goes in once, before the first piece, and only here because the rate is unknown
        // until a synthesis has succeeded: 1.5 s at 22050 Hz makes 33075 zeros.
        if (!led) {
            all.resize(std::size_t(voice.leadSeconds * rate), 0);
            led = true;
        }
        // Taken before the piece is appended, so it is the offset that moves the piece's word
        // times to the whole track's.
        const double at = double(all.size()) / rate;
        all.insert(all.end(), made->samples.begin(), made->samples.end());
        const double pieceEnd = double(all.size()) / rate;
        for (std::size_t i = 0; i < made->wordStarts.size(); ++i) {
            const auto [offset, start] = made->wordStarts[i];
            // A word can last no longer than to the next event, or to the piece's end for the last
            // one; voiceEnd then trims the pause before that limit.
            const double next = i + 1 < made->wordStarts.size() ? at + made->wordStarts[i + 1].second : pieceEnd;
            SpokenWord word;
            // espeak-ng counts characters; the script's stretches hold only the script's text,
            // so a word is found by the character it starts at.
            const QString before = QString::fromStdString(text).left(offset);
            // Brings the position to the unit used in `starts`: in "café is", "is" begins at
            // character 5 but byte 6.
            const int byteOffset = int(before.toUtf8().size());
            for (const auto& [bytes, scriptWord] : starts)
                if (bytes == byteOffset)
                    word.scriptWord = scriptWord;
            word.start = at + start;
            word.end = voiceEnd(all, rate, word.start, next);
            // Within the script's stretches, events that start no script word (a pause at a
            // comma) are left out.
            if (word.scriptWord >= 0 || starts.empty())
                reading.words.push_back(word);
        }
    }
    // Silence after the last word, added before the conversion so that the noise floor covers it
    // too.
    all.resize(all.size() + std::size_t(2 * rate), 0);
    auto sound = to48k(all, rate, folder);
    if (!sound)
        return std::nullopt;
    reading.at48k = std::move(*sound);
    if (voice.noiseDbfs) {
        // White noise of that level, the same every time.
        std::mt19937 random(87);
        // Decibels become an amplitude by 10^(dB/20): -49 gives about 0.0035 of full scale as the
        // standard deviation.
        std::normal_distribution<float> noise(0.0f, float(std::pow(10.0, *voice.noiseDbfs / 20)));
        // Counted at 48000 Hz because the sound is already converted: floorFrom 0.5 starts at
        // sample 24000. From there on the noise lies under speech and silence alike.
        for (std::size_t i = std::size_t(voice.floorFrom * 48000); i < reading.at48k.size(); ++i)
            reading.at48k[i] = std::clamp(reading.at48k[i] + noise(random), -1.0f, 1.0f);
    }
    return reading;
}

} // namespace qc::teleprompter::test
