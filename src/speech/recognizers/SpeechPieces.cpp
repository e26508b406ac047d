#include "speech/recognizers/SpeechPieces.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qc::speech {

namespace {

constexpr double loudnessFrameSeconds = 0.01;
constexpr double minPause = 0.45;
constexpr double keptQuiet = 0.2;
constexpr double longestPiece = 25;
constexpr double silentDb = -70;
// Below this spread between speech and floor the sound is taken as one level (all speech or
// all noise): there is nothing to cut at.
constexpr double minSpreadDb = 6;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return silentDb;
    const auto at = std::size_t(p * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

// Splits [first, last) frames of a long piece at its quietest frame within its middle half,
// again and again until no piece is longer than the limit.
void cutLong(std::size_t first, std::size_t last, const std::vector<double>& db, std::size_t limit,
             std::vector<std::pair<std::size_t, std::size_t>>& out)
{
    if (last - first <= limit) {
        out.emplace_back(first, last);
        return;
    }
    const std::size_t from = first + (last - first) / 4;
    const std::size_t to = last - (last - first) / 4;
    const std::size_t cut = std::size_t(std::min_element(db.begin() + std::ptrdiff_t(from), db.begin() + std::ptrdiff_t(to)) - db.begin());
    cutLong(first, cut, db, limit, out);
    cutLong(cut, last, db, limit, out);
}

} // namespace

std::vector<SpeechPiece> speechPieces(std::span<const float> samples, int rate)
{
    const auto frame = std::size_t(std::lround(loudnessFrameSeconds * rate));
    if (samples.empty() || frame == 0)
        return {};
    const std::size_t frames = (samples.size() + frame - 1) / frame;
    std::vector<double> db(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t from = f * frame;
        const std::size_t to = std::min(samples.size(), from + frame);
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(samples[i]) * double(samples[i]);
        const double rms = std::sqrt(sum / double(to - from));
        db[f] = rms > 0 ? std::max(silentDb, 20 * std::log10(rms)) : silentDb;
    }
    const double floor = percentile(db, 0.1);
    const double loud = percentile(db, 0.9);
    std::vector<std::pair<std::size_t, std::size_t>> runs; // voiced frames [first, last)
    if (loud - floor < minSpreadDb) {
        if (loud <= silentDb)
            return {};
        runs.emplace_back(0, frames);
    } else {
        const double threshold = floor + (loud - floor) / 3;
        const auto pauseFrames = std::size_t(std::lround(minPause / loudnessFrameSeconds));
        std::optional<std::size_t> start;
        std::size_t lastVoiced = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            if (db[f] < threshold)
                continue;
            if (start && f - lastVoiced > pauseFrames) {
                runs.emplace_back(*start, lastVoiced + 1);
                start.reset();
            }
            if (!start)
                start = f;
            lastVoiced = f;
        }
        if (start)
            runs.emplace_back(*start, lastVoiced + 1);
    }

    std::vector<std::pair<std::size_t, std::size_t>> cut;
    const auto limit = std::size_t(std::lround(longestPiece / loudnessFrameSeconds));
    for (const auto& [first, last] : runs)
        cutLong(first, last, db, limit, cut);

    // Each piece takes up to `keptQuiet` of the quiet on either side, never past the middle of
    // the pause it shares with its neighbour, so that no sample is decoded twice.
    const auto kept = std::size_t(std::lround(keptQuiet / loudnessFrameSeconds));
    std::vector<SpeechPiece> pieces;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        std::size_t first = cut[i].first;
        std::size_t last = cut[i].second;
        const std::size_t before = i == 0 ? 0 : (cut[i - 1].second + first) / 2;
        const std::size_t after = i + 1 == cut.size() ? frames : (last + cut[i + 1].first) / 2;
        first = first > before + kept ? first - kept : before;
        last = std::min(after, last + kept);
        pieces.push_back({first * frame, std::min(samples.size(), last * frame)});
    }
    return pieces;
}

} // namespace qc::speech
