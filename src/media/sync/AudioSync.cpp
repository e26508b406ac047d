/*
 * Lines two sound files up in two passes. Both are decoded at once into 10 ms loudness envelopes,
 * which are whitened and cross-correlated over the whole length, so the start times need no first
 * guess. The winning lag, turned into seconds, then tells the second pass where to read a short
 * stretch of both waveforms and correlate them sample by sample. The second pass only sharpens the
 * result: when it yields nothing, the coarse offset stands. A cancelled run ends as a failure with
 * an empty message, which callers must tell apart from a real error.
 */
#include "media/sync/AudioSync.h"

#include "base/log/Log.h"
#include "media/decode/MonoDecoder.h"

#include <kiss_fft.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <future>
#include <cstdio>
#include <memory>

namespace qc::media {

namespace {

constexpr int kRate = 16000;
// The 0.01 factors, the 3000-step stretch and the 480-sample limit further down are written for
// this window at this rate, so they have to change together with it.
constexpr std::size_t kWindow = 160; // 10 ms

struct FftFree {
    void operator()(kiss_fft_cfg c) const { kiss_fft_free(c); }
};
using FftPtr = std::unique_ptr<std::remove_pointer_t<kiss_fft_cfg>, FftFree>;

// `count` samples of a track from second `from`; none when the read fails or comes short.
std::optional<std::vector<float>> readWindow(const SyncTrack& track, double from, std::size_t count)
{
    std::vector<float> samples;
    samples.reserve(count);
    DecodeRange range{track.stream, from, count};
    auto read = decodeMono(track.file, kRate, range, [&](std::span<const float> piece) {
        samples.insert(samples.end(), piece.begin(), piece.end());
    });
    if (!read)
        return std::nullopt;
    return samples;
}

// A time on the 1/48000 s grid the reads are addressed with.
double onGrid(double seconds)
{
    return std::round(seconds * 48000) / 48000;
}

} // namespace

namespace audiosync {

Result<std::vector<float>, std::string> envelope(const SyncTrack& track, const std::atomic<bool>* cancel)
{
    std::vector<float> levels;
    double sum = 0;
    std::size_t count = 0;
    // The sum and count live outside the callback because a window may begin in one decoded piece
    // and end in the next.
    auto read = decodeMono(track.file, kRate, DecodeRange{track.stream, 0, std::nullopt}, [&](std::span<const float> piece) {
        for (float s : piece) {
            sum += double(s) * s;
            if (++count == kWindow) {
                levels.push_back(static_cast<float>(std::sqrt(sum / double(kWindow))));
                sum = 0;
                count = 0;
            }
        }
    });
    // Tested before the read error, so a cancelled run gives the empty message even if the read
    // failed as well.
    if (cancel && cancel->load())
        return fail(std::string());
    if (!read)
        return fail(read.error());
    if (levels.size() <= 100)
        return fail("The file \"" + track.file.filename().string()
                    + "\" holds 1 second of sound or less: too little to line up.");
    return levels;
}

// Taking the local mean away leaves the rises and falls of the sound, so a louder microphone or a
// slow level change does not sway the match. Prefix sums give each mean with one subtraction,
// whatever the window's width.
std::vector<float> whitened(const std::vector<float>& envelope)
{
    const std::size_t n = envelope.size();
    std::vector<double> l(n), prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The small addend keeps the logarithm finite: a silent step becomes -4.
        l[i] = std::log10(double(envelope[i]) + 0.0001);
        prefix[i + 1] = prefix[i] + l[i];
    }
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The window shrinks at the ends and the divisor with it: step 0 is averaged over steps 0
        // to 50, which is 51 values.
        const std::size_t lo = i >= 50 ? i - 50 : 0, hi = std::min(i + 51, n);
        out[i] = static_cast<float>(l[i] - (prefix[hi] - prefix[lo]) / double(hi - lo));
    }
    return out;
}

Lag bestLag(const std::vector<float>& ref, const std::vector<float>& ext)
{
    // Room for both series end to end, the rest zeros, keeps the circular correlation from folding
    // one end onto the other. Lengths 3000 and 4000 give N = 8192.
    std::size_t N = 1;
    while (N < ref.size() + ext.size())
        N <<= 1;
    FftPtr forward(kiss_fft_alloc(static_cast<int>(N), 0, nullptr, nullptr));
    FftPtr inverse(kiss_fft_alloc(static_cast<int>(N), 1, nullptr, nullptr));
    if (!forward || !inverse)
        return {0, 0};
    auto spectrum = [&](const std::vector<float>& series) {
        std::vector<kiss_fft_cpx> in(N, kiss_fft_cpx{0, 0}), out(N);
        for (std::size_t i = 0; i < series.size(); ++i)
            in[i].r = series[i];
        kiss_fft(forward.get(), in.data(), out.data());
        return out;
    };
    const std::vector<kiss_fft_cpx> A = spectrum(ref), B = spectrum(ext);
    // conj(A) × B: its inverse is c[j] = Σ a[n] b[n + j], circularly.
    std::vector<kiss_fft_cpx> cross(N), c(N);
    for (std::size_t k = 0; k < N; ++k)
        cross[k] = {A[k].r * B[k].r + A[k].i * B[k].i, A[k].r * B[k].i - A[k].i * B[k].r};
    // kiss_fft does not scale its inverse, so each value is N times too large. That changes
    // neither the place of the peak nor the ratio returned below.
    kiss_fft(inverse.get(), cross.data(), c.data());

    std::size_t peak = 0;
    for (std::size_t j = 1; j < N; ++j)
        if (c[j].r > c[peak].r)
            peak = j;
    // The upper half of the indexes stands for negative lags: with N = 8192, index 8092 is lag
    // -100.
    auto lagOf = [&](std::size_t j) { return j < N / 2 ? static_cast<long long>(j) : static_cast<long long>(j) - static_cast<long long>(N); };
    const long long lag = lagOf(peak);
    // Steps within 30 of the peak belong to its own slope, so they do not count as rivals.
    double side = 0;
    for (std::size_t j = 0; j < N; ++j)
        if (std::llabs(lagOf(j) - lag) > 30)
            side = std::max(side, double(c[j].r));
    return {lag, side > 0 ? double(c[peak].r) / side : 10.0};
}

std::optional<double> refine(double offset, const SyncTrack& ref, const std::vector<float>& refEnvelope, const SyncTrack& ext)
{
    // The loudest 30 s of the reference: the clearest waveform to match.
    const std::size_t c = refEnvelope.size();
    std::size_t start = 0;
    // A running sum finds the loudest 3000 steps, adding the step that enters and taking off the
    // one that leaves. With 3000 steps or fewer there is nothing to choose and the stretch starts
    // at 0.
    if (c >= 3001) {
        double sum = 0;
        for (std::size_t i = 0; i < 3000; ++i)
            sum += refEnvelope[i];
        double best = sum;
        for (std::size_t s = 1; s + 3000 <= c; ++s) {
            sum += refEnvelope[s + 2999] - refEnvelope[s - 1];
            if (sum > best) {
                best = sum;
                start = s;
            }
        }
    }
    const double b = onGrid(double(start) * 0.01);
    const double d = onGrid(std::min(double(c) * 0.01 - b, 30.0));
    if (!(d > 2))
        return std::nullopt;
    // Reference second b is external second b - offset. The read starts 15 ms before that and is
    // 30 ms longer than the reference's, which leaves 15 ms of search on either side of the coarse
    // guess.
    const double x = onGrid(b - offset - 0.015);
    if (x < 0)
        return std::nullopt;
    // The task uses locals by reference, so its result is collected before any return that
    // follows.
    auto extRead = std::async(std::launch::async,
                              [&] { return readWindow(ext, x, static_cast<std::size_t>(std::llround((d + 0.03) * kRate))); });
    const auto refSamples = readWindow(ref, b, static_cast<std::size_t>(std::llround(d * kRate)));
    const auto extSamples = extRead.get();
    if (!refSamples || !extSamples)
        return std::nullopt;
    const std::size_t e = refSamples->size();
    if (e <= 1000 || extSamples->size() <= e)
        return std::nullopt;
    // The external window has to be longer than the reference's to leave lags to try; 480 samples
    // are the 30 ms of slack.
    const std::size_t L = std::min<std::size_t>(extSamples->size() - e, 480);

    const float* r = refSamples->data();
    double E = 0;
    for (std::size_t n = 0; n < e; ++n)
        E += double(r[n]) * r[n];
    const float* x0 = extSamples->data();
    // The external window's energy slides along with the lag.
    double Q = 0;
    for (std::size_t n = 0; n < e; ++n)
        Q += double(x0[n]) * x0[n];
    std::vector<double> score(L + 1);
    for (std::size_t i = 0; i <= L; ++i) {
        if (i > 0)
            Q += double(x0[i + e - 1]) * x0[i + e - 1] - double(x0[i - 1]) * x0[i - 1];
        const float* s = x0 + i;
        double dot = 0;
        for (std::size_t n = 0; n < e; ++n)
            dot += double(r[n]) * s[n];
        // The absolute value lets a recording with inverted polarity match too. The inner maximum
        // catches an energy that rounding pushed below zero, the outer one a division by zero on
        // silence, which then scores 0.
        score[i] = std::abs(dot) / std::max(std::sqrt(E * std::max(Q, 0.0)), 1e-9);
    }
    const std::size_t p = static_cast<std::size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    const double s = score[p];
    if (!(s > 0.25)) {
        char line[128];
        std::snprintf(line, sizeof line, "external audio: waveforms too different to refine (%.2f), kept the loudness sync", s);
        Log::write(line);
        return std::nullopt;
    }
    double refined = double(p);
    // A parabola through the peak and its two neighbours places the top between samples. Scores
    // 0.6, 0.9 and 0.8 give t = -0.4 and a shift of +0.25 sample. A peak at either edge lacks a
    // neighbour and stays whole.
    if (p > 0 && p < L) {
        const double m = score[p - 1], q = score[p + 1];
        const double t = m - 2 * s + q;
        if (t < 0)
            refined = double(p) + 0.5 * (m - q) / t;
    }
    // With b = 12 and a coarse offset of 2, x is 9.985; a peak at sample 240 adds 0.015 and
    // returns 2 again. Other peaks move the offset by the difference.
    return b - (x + refined / kRate);
}

} // namespace audiosync

Result<AudioSyncResult, std::string> syncAudio(const SyncTrack& reference, const SyncTrack& external,
                                               const std::atomic<bool>* cancel)
{
    // The two files decode side by side: reading them is most of the work.
    auto externalRead = std::async(std::launch::async, [&] { return audiosync::envelope(external, cancel); });
    auto refEnvelope = audiosync::envelope(reference, cancel);
    // Both results are collected before either is judged; when both fail, the reference's message
    // is the one returned.
    auto extEnvelope = externalRead.get();
    if (!refEnvelope)
        return fail(refEnvelope.error());
    if (!extEnvelope)
        return fail(extEnvelope.error());
    const audiosync::Lag lag = audiosync::bestLag(audiosync::whitened(*refEnvelope), audiosync::whitened(*extEnvelope));
    if (cancel && cancel->load())
        return fail(std::string());
    // The sign flips because a positive lag means the external file started first. Lag -250 puts
    // its time 0 at recording second 2.5.
    const double coarse = double(lag.lag) * -0.01;
    const double offset = audiosync::refine(coarse, reference, *refEnvelope, external).value_or(coarse);
    char line[96];
    std::snprintf(line, sizeof line, "external audio synced: offset %.4fs, match %.2f", offset, lag.match);
    Log::write(line);
    return AudioSyncResult{offset, lag.match};
}

} // namespace qc::media
