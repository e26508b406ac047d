/*
 * Turns audio and known words into word times. load builds an aligner from a language's model
 * files. From then on emissions cuts the samples into model windows and joins the scores into one
 * row per frame, and align searches those rows for the letters' best path. aligned does this
 * segment by segment for a recording, place once for a short stretch; both turn frame spans into
 * seconds and end in spreadUnplaced. Frame numbers count from the first sample passed in, so rows
 * and spans share one index.
 */
#include "speech/aligner/SpeechAligner.h"

#include "base/log/Log.h"
#include "platform/files/ReadFile.h"
#include "speech/aligner/TorchAcousticModel.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/SpeechModel.h"

#include <QChar>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qc::speech {

namespace {

constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();
constexpr int edgeFrames = 25;          // half a second dropped at each edge a window shares
// One second, or 50 frames: the two 25-frame edges dropped where windows meet. With 1000 frames
// per window, the first keeps frames 0 to 974 and the second starts at 950 + 25 = 975.
constexpr std::size_t overlapSamples = 16000;

// A column outside the row scores minus infinity, which makes a path through it impossible instead
// of reading past the end.
float logProbability(const std::vector<float>& row, int column)
{
    return column >= 0 && std::size_t(column) < row.size() ? row[std::size_t(column)] : negativeInfinity;
}

// Counts code points, not bytes, so an accented letter weighs the same as a plain one.
std::size_t characterCount(const std::string& text)
{
    return std::size_t(QString::fromStdString(text).toUcs4().size());
}

} // namespace

SpeechAligner::SpeechAligner(std::string language, std::unique_ptr<AcousticModel> model, const std::map<std::string, int>& table)
    : language_(std::move(language)), model_(std::move(model))
{
    for (const auto& [key, column] : table) {
        const QList<uint> chars = QString::fromStdString(key).toUcs4();
        // Longer keys, such as the blank's own name, are not letters and get no entry. A single
        // upper-case key is enough to make letters() look up capitals.
        if (chars.size() == 1) {
            vocab_[char32_t(chars[0])] = column;
            if (QChar::isUpper(char32_t(chars[0])))
                uppercase_ = true;
        }
    }
    if (auto it = table.find("<pad>"); it != table.end())
        blank_ = it->second;
    else if (auto it2 = table.find("[PAD]"); it2 != table.end())
        blank_ = it2->second;
}

std::unique_ptr<SpeechAligner> SpeechAligner::load(const std::string& language)
{
    auto folder = alignerFolder(language);
    if (!folder)
        return nullptr;
    auto bytes = files::readFile(*folder / alignerVocabName);
    if (!bytes)
        return nullptr;
    nlohmann::json j;
    // parse throws on malformed text; catching it here turns a damaged vocabulary into "no
    // aligner".
    try {
        j = nlohmann::json::parse(*bytes);
    } catch (const std::exception& error) {
        Log::write("aligner: couldn't load the " + language + " model: " + error.what());
        return nullptr;
    }
    if (!j.is_object())
        return nullptr;
    std::map<std::string, int> table;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // One value that is not an integer rejects the whole vocabulary, since a partial table
        // would silently lose letters.
        if (!it->is_number_integer())
            return nullptr;
        table[it.key()] = it->get<int>();
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*folder / alignerModelName, error))
        return nullptr;
    auto model = loadTorchAcousticModel(*folder / alignerModelName, SpeechModel::aligner(language).title());
    if (!model) {
        Log::write("aligner: couldn't load the " + language + " model: " + model.error());
        return nullptr;
    }
    return std::make_unique<SpeechAligner>(language, std::move(*model), table);
}

Result<Emissions, std::string> SpeechAligner::emissions(std::span<const float> samples, const SpeechControl* control) const
{
    const std::size_t N = samples.size();
    // Rounds down, so a tail shorter than 320 samples gets no row: 1000 samples give 3 rows.
    const std::size_t F = N / samplesPerFrame;
    Emissions rows(F);
    std::vector<float> input(AcousticModel::windowSamples);
    for (std::size_t s = 0; N > 0 && model_;) {
        // Checked between windows; a model run that has begun is finished first.
        if (control && control->cancelled())
            return fail(std::string(cancelledSentence));
        const std::size_t stop = std::min(s + AcousticModel::windowSamples, N);
        const std::size_t n = stop - s;
        // Each window is shifted to mean 0 and scaled to variance 1 over its real samples, before
        // padding can distort either. The small constant added to the variance keeps pure silence
        // from dividing by zero.
        float sum = 0;
        for (std::size_t j = 0; j < n; ++j)
            sum += samples[s + j];
        const float mean = sum / float(n);
        float squares = 0;
        for (std::size_t j = 0; j < n; ++j)
            squares += (samples[s + j] - mean) * (samples[s + j] - mean);
        const float variance = squares / float(n) + 0.0000001f;
        const float scale = 1.0f / std::sqrt(variance);
        // The model takes a full window, so a shorter last one is padded with zeros. Clearing
        // first also removes what the previous window left in the shared buffer.
        std::fill(input.begin(), input.end(), 0.0f);
        for (std::size_t j = 0; j < n; ++j)
            input[j] = (samples[s + j] - mean) * scale;

        auto output = model_->run(input);
        if (auto* failure = std::get_if<std::string>(&output))
            return fail(*failure);
        const auto& scores = std::get<std::optional<AcousticScores>>(output);
        // Ends the loop without failing; rows not yet filled become blank ones below.
        if (!scores)
            break;
        const int P = scores->frames;
        const int V = scores->columns;
        const bool last = s + AcousticModel::windowSamples >= N;
        // Frames that cover real samples, rounded up and capped by what the model gave; those
        // beyond hear padding alone.
        const int S = std::min(int((n + samplesPerFrame - 1) / samplesPerFrame), P);
        // The outer edges of the recording have no neighbouring window to supply their frames, so
        // nothing is dropped there.
        const int k0 = s == 0 ? 0 : edgeFrames;
        const int kEnd = last ? S : S - edgeFrames;
        for (int k = k0; k < kEnd; ++k) {
            const std::size_t r = s / samplesPerFrame + std::size_t(k);
            if (r >= F)
                break;
            const float* frame = scores->scores.data() + std::size_t(k) * std::size_t(V);
            // Log-softmax: subtracting the largest score first keeps exp from overflowing, and
            // adding it back to the log of the sum gives the same result.
            const float m = *std::max_element(frame, frame + V);
            double total = 0;
            for (int l = 0; l < V; ++l)
                total += std::exp(double(frame[l] - m));
            const float norm = m + float(std::log(total));
            std::vector<float> row(static_cast<std::size_t>(V));
            for (int l = 0; l < V; ++l)
                row[std::size_t(l)] = frame[l] - norm;
            rows[r] = std::move(row);
        }
        // The model's windows are nearly all of the aligner's time, so the share of the audio
        // they have covered is its progress.
        if (control)
            control->report(double(stop) / double(N));
        if (last)
            break;
        // Windows start at 0, 304000, 608000 and so on. That step is 950 whole frames, so s /
        // samplesPerFrame above is exact.
        s = stop - overlapSamples;
    }
    if (rows.empty())
        return rows;
    // Frames without scores become near-certain blanks as wide as the first scored row, so a path
    // can cross them cheaply while letters there cost 20 each. If nothing was scored the width is
    // 1, and letter columns from 1 up are impossible.
    std::size_t width = 1;
    for (const auto& row : rows)
        if (!row.empty()) {
            width = row.size();
            break;
        }
    for (auto& row : rows) {
        if (row.size() != width) {
            row.assign(width, -20.0f);
            if (std::size_t(blank_) < width)
                row[std::size_t(blank_)] = 0.0f;
        }
    }
    return rows;
}

// Viterbi search over the letters of all words joined in one row, with owner remembering which
// word each came from. Returns empty spans when there are no letters, fewer frames than letters, a
// range outside the emissions or no possible path.
std::vector<SpeechAligner::Span> SpeechAligner::align(const std::vector<std::vector<int>>& words,
                                                      const Emissions& emissions, int first, int end) const
{
    std::vector<Span> out(words.size());
    std::vector<int> tokens;
    std::vector<std::size_t> owner;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (int column : words[w]) {
            tokens.push_back(column);
            owner.push_back(w);
        }
    const int L = int(tokens.size());
    const int T = end - first;
    if (L == 0 || T < L || first < 0 || std::size_t(end) > emissions.size())
        return out;

    // A blank stands before, between and after the letters, so even states are blanks and state s
    // is letter s / 2 when odd. Three letters give 7 states, with letters at 1, 3 and 5.
    const int states = 2 * L + 1;
    auto columnOf = [&](int s) { return s % 2 == 0 ? blank_ : tokens[std::size_t(s / 2)]; };
    std::vector<float> score(std::size_t(states), negativeInfinity);
    std::vector<float> next(static_cast<std::size_t>(states));
    std::vector<std::uint8_t> back(std::size_t(T) * std::size_t(states), 0);
    // A path may begin on the leading blank or directly on the first letter; other states start as
    // impossible.
    score[0] = logProbability(emissions[std::size_t(first)], blank_);
    score[1] = logProbability(emissions[std::size_t(first)], tokens[0]);
    for (int t = 1; t < T; ++t) {
        const auto& row = emissions[std::size_t(first + t)];
        std::fill(next.begin(), next.end(), negativeInfinity);
        // Leaves out states too far back to reach the last letter even at two states per frame.
        // With L = 3, T = 5 and t = 3 the loop starts at 2.
        for (int s = std::max(2 * L - 2 * (T - t), 0); s < states; ++s) {
            // Staying wins ties, as the other moves must score strictly higher.
            float best = score[std::size_t(s)];
            std::uint8_t move = 0;
            if (s >= 1 && score[std::size_t(s - 1)] > best) {
                best = score[std::size_t(s - 1)];
                move = 1;
            }
            // The blank between two letters may be skipped only if they differ. CTC merges
            // repeats, so the double l of "hello" needs a blank frame to count as two.
            if (s % 2 == 1 && s >= 3 && tokens[std::size_t(s / 2)] != tokens[std::size_t(s / 2 - 1)]
                && score[std::size_t(s - 2)] > best) {
                best = score[std::size_t(s - 2)];
                move = 2;
            }
            if (std::isnan(best) || best == negativeInfinity)
                continue;
            next[std::size_t(s)] = best + logProbability(row, columnOf(s));
            back[std::size_t(t) * std::size_t(states) + std::size_t(s)] = move;
        }
        std::swap(score, next);
    }
    // A complete path ends on the last letter or on the blank after it.
    int s = score[std::size_t(2 * L)] >= score[std::size_t(2 * L - 1)] ? 2 * L : 2 * L - 1;
    const float final = score[std::size_t(s)];
    if (std::isnan(final) || final == negativeInfinity)
        return out;
    // Walks back from the last frame, so the first letter frame met for a word fixes its end and
    // later ones pull its start earlier. Blanks around a word stay outside its span; those between
    // its letters fall inside.
    for (int t = T - 1; t >= 0; --t) {
        if (s % 2 == 1) {
            auto& span = out[owner[std::size_t(s / 2)]];
            if (!span)
                span = std::pair{first + t, first + t};
            else
                span->first = first + t;
        }
        // The stored move is also the number of states to step back: 0, 1 or 2.
        if (t > 0)
            s -= back[std::size_t(t) * std::size_t(states) + std::size_t(s)];
    }
    return out;
}

Result<std::vector<RecordingTranscript::Word>, std::string> SpeechAligner::aligned(
    const std::vector<RecordingTranscript::Segment>& segments, std::span<const float> samples,
    const SpeechControl* control) const
{
    auto em = emissions(samples, control);
    if (!em)
        return fail(em.error());
    const int F = int(em->size());
    std::vector<const RecordingTranscript::Segment*> kept;
    for (const auto& segment : segments)
        if (!segment.words.empty())
            kept.push_back(&segment);
    std::vector<RecordingTranscript::Word> out;
    std::vector<bool> placed;
    // First frame after the placed words so far. Search windows of neighbouring segments overlap,
    // and this keeps a later segment from claiming frames already used.
    int floor = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& segment = *kept[i];
        const double nextStart = i + 1 < kept.size() ? kept[i + 1]->start : F * frameSeconds;
        // Searches from 0.6 s before the stated start. The floor, never below 0, also absorbs a
        // negative result near the beginning.
        const int firstFrame = std::max(floor, int(std::trunc((segment.start - 0.6) / frameSeconds)));
        // Ends 0.15 s after the next segment starts, but at most 0.6 s past this one's end. For an
        // end of 5.0 s, a next start of 5.2 gives 5.35, and one of 8.0 gives 5.6.
        const double windowEnd = std::min(std::max(nextStart, segment.end) + 0.15, segment.end + 0.6);
        std::vector<std::vector<int>> columns;
        int total = 0;
        for (const auto& word : segment.words) {
            columns.push_back(letters(word.text));
            total += int(columns.back().size());
        }
        // Widens a short window to the letter count plus two frames, within the audio, so that
        // fast speech or a tight segment still has room.
        const int endFrame = std::min(F, std::max(int(std::trunc(windowEnd / frameSeconds)) + 1, firstFrame + total + 2));
        std::vector<Span> spans(segment.words.size());
        if (firstFrame < endFrame)
            spans = align(columns, *em, firstFrame, endFrame);
        for (std::size_t w = 0; w < segment.words.size(); ++w) {
            RecordingTranscript::Word word = segment.words[w];
            if (spans[w]) {
                word.start = spans[w]->first * frameSeconds;
                // The last frame belongs to the word, hence the + 1: frames 50 to 54 give 1.00 to
                // 1.10 s.
                word.end = (spans[w]->second + 1) * frameSeconds;
                floor = std::max(floor, spans[w]->second + 1);
            }
            out.push_back(std::move(word));
            placed.push_back(spans[w].has_value());
        }
    }
    // Done once for the whole recording, so a run of unplaced words may reach across segments to
    // find its neighbours.
    return spreadUnplaced(std::move(out), placed);
}

Result<std::optional<std::vector<RecordingTranscript::Word>>, std::string> SpeechAligner::place(
    const std::vector<std::string>& words, std::span<const float> samples, double offset) const
{
    using Words = std::optional<std::vector<RecordingTranscript::Word>>;
    if (words.empty() || samples.size() < samplesPerFrame)
        return Words{};
    auto em = emissions(samples);
    if (!em)
        return fail(em.error());
    std::vector<std::vector<int>> columns;
    std::size_t total = 0;
    for (const auto& word : words) {
        columns.push_back(letters(word));
        total += columns.back().size();
    }
    if (em->size() < total + 2)
        return Words{};
    const auto spans = align(columns, *em, 0, int(em->size()));
    if (std::none_of(spans.begin(), spans.end(), [](const Span& s) { return s.has_value(); }))
        return Words{};
    std::vector<RecordingTranscript::Word> out;
    std::vector<bool> placed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (spans[i])
            out.push_back({words[i], spans[i]->first * frameSeconds, (spans[i]->second + 1) * frameSeconds});
        else
            out.push_back({words[i], 0, double(samples.size()) / 16000.0});
        placed.push_back(spans[i].has_value());
    }
    out = spreadUnplaced(std::move(out), placed);
    // Frame times count from the start of the stretch, so the offset is added after spreading.
    for (auto& w : out) {
        w.start += offset;
        w.end += offset;
    }
    return Words{std::move(out)};
}

std::vector<RecordingTranscript::Word> SpeechAligner::spreadUnplaced(std::vector<RecordingTranscript::Word> words,
                                                                     const std::vector<bool>& placed)
{
    if (words.empty())
        return words;
    const std::size_t n = words.size();
    std::size_t i = 0;
    while (i < n) {
        if (placed[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && !placed[j])
            ++j;
        // With no placed word on one side, the gap is bounded by the outer words' own times, and
        // never ends before it starts.
        const double gapStart = i > 0 ? words[i - 1].end : std::max(0.0, words.front().start);
        const double gapEnd = j < n ? words[j].start : std::max(gapStart, words.back().end);
        const double gap = gapEnd - gapStart;
        std::vector<double> weights;
        double totalWeight = 0;
        for (std::size_t k = i; k < j; ++k) {
            // Weighted by length, with at least 1 so that an empty text still gets a share and the
            // total is not zero.
            weights.push_back(double(std::max<std::size_t>(1, characterCount(words[k].text))));
            totalWeight += weights.back();
        }
        // Needs 80 ms per word on average; in a tighter gap the words keep the times they came
        // with. In a gap from 1.0 to 2.0 s, words of 2 and 8 characters get 1.0 to 1.2 and 1.2 to
        // 2.0.
        if (gap >= 0.08 * double(j - i)) {
            double t = gapStart;
            for (std::size_t k = i; k < j; ++k) {
                const double share = gap * weights[k - i] / totalWeight;
                words[k].start = t;
                words[k].end = t + share;
                t += share;
            }
        }
        i = j;
    }
    return words;
}

} // namespace qc::speech
