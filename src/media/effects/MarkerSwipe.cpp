/*
 * Makes the sound of a marker stroke, either from filtered noise or from a recording fitted to the
 * stroke's length. highlightSwipe shapes random noise sample by sample through a set of filters
 * and then levels it. recordedStroke picks a recording of similar length and passes it to fitted,
 * which hands small changes of length to nearlyAsRecorded and rebuilds the middle for large ones;
 * both get extra material from continueTexture. The random draws come from the caller's generator,
 * so their number and order decide this sound and those made after it.
 */
#include "media/effects/Synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qc::SoundEffects {

namespace {

constexpr double kPi = std::numbers::pi;

// A state-variable filter integrated with the trapezoidal rule, stable while its frequency
// moves from sample to sample (the swipe sweeps every filter with the pen's pressure).
struct SVF {
    // The filter's memory from one sample to the next, so each signal needs its own SVF and one
    // call per sample.
    double ic1 = 0, ic2 = 0;
    struct Out {
        double band, low, high;
    };
    Out process(double x, double freq, double q)
    {
        // The cap keeps the tangent's argument below a quarter turn at 48 kHz, where it would run
        // off to infinity.
        const double g = std::tan(kPi * std::min(freq, 20000.0) / kSampleRate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k));
        const double band = a1 * ic1 + g * a1 * (x - ic2);
        const double low = ic2 + g * a1 * ic1 + g * g * a1 * (x - ic2);
        ic1 = 2 * band - ic1;
        ic2 = 2 * low - ic2;
        // The three outputs satisfy low + k * band + high = x. The band output is not normalised:
        // at the centre frequency it is q times the input.
        return {band, low, x - k * band - low};
    }
};

// The gain weighs a band output that already peaks at q: 117 Hz reaches 7 * 1.0 = 7, and 1560 Hz
// reaches 50 * 0.12 = 6.
struct Resonance {
    double freq, q, gain;
};
// The pen body's own ringing.
constexpr std::array<Resonance, 5> kBody{{{117, 7, 1.0}, {240, 14, 0.8}, {346, 12, 0.6}, {504, 11, 0.5}, {1560, 50, 0.12}}};

// A curve of one value per 5 ms, read at `seconds`, between its values, held at its end.
double curveAt(const std::vector<float>& curve, double seconds)
{
    // The curve must not be empty, or size() - 1 wraps around. At 0.012 s the position is 2.4,
    // giving value 2 plus 0.4 of the step to value 3.
    const double position = seconds / 0.005;
    const auto last = curve.size() - 1;
    if (position >= double(last))
        return curve[last];
    const auto i = static_cast<std::size_t>(position);
    const double f = position - double(i);
    return curve[i] + (curve[i + 1] - curve[i]) * f;
}

// A curve read at the value in force (no blending), held at its end.
double heldAt(const std::vector<float>& curve, double seconds)
{
    // Also needs a curve with at least one value; 0.012 s reads value 2 unblended.
    const auto i = static_cast<std::size_t>(seconds / 0.005);
    return curve[std::min(i, curve.size() - 1)];
}

// Root mean square over [from, to); an empty range gives 0 instead of a division by zero.
double rms(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    if (to <= from)
        return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

// Synthesizes a stroke of `length` seconds, held to 0.1 to 20, plus a tail of 60 ms. A speed curve
// replaces the plain attack as the envelope. The samples are first made at an arbitrary level and
// scaled in a second pass, since the reference loudness is known only at the end.
std::vector<float> highlightSwipe(double length, const std::optional<std::vector<float>>& speed, SeededRandom& rng)
{
    const double L = std::clamp(length, 0.1, 20.0);
    const auto n = static_cast<long long>((L + 0.06) * kSampleRate);
    if (n <= 0)
        return {};
    // One pitch factor and one level for the whole stroke, so that repeated strokes differ
    // slightly. The level ends up between 0.188 and 0.206, which the output cannot exceed because
    // tanh stays within 1.
    const double p = rng.uniform(0.97, 1.03);
    const double v = 0.2 * rng.uniform(0.94, 1.03);
    const bool curve = speed && !speed->empty();

    SVF wobble1, wobble2, wobble3, gritFilter, hissFilter, bodyFilter, mixFilter, outFilter, driveFilter;
    std::array<SVF, kBody.size()> body;
    std::vector<double> out(static_cast<std::size_t>(n));
    double largest = 0;
    for (long long i = 0; i < n; ++i) {
        const double m = double(i) / kSampleRate;
        double progress = std::min(m / L, 1.0);
        // Without a curve the envelope rises over 60 ms. Past L it decays with a time constant of
        // 12 ms, down to e^-5, about 0.7%, when the tail ends.
        double e = curve ? curveAt(*speed, m) : std::min(m / 0.06, 1.0);
        if (m > L)
            e *= std::exp(-(m - L) / 0.012);
        // Six draws for every sample, used or not by a silent envelope, keep the random sequence
        // independent of the speed curve.
        std::array<double, 6> r{};
        for (double& x : r)
            x = 2 * rng.unit() - 1;
        // Noise low-passed at 3, 11 and 40 Hz gives slow, medium and fast wobbles of the pressure.
        const double w1 = wobble1.process(r[0], 3, 0.6).low;
        const double w2 = wobble2.process(r[1], 11, 0.7).low;
        const double w3 = wobble3.process(r[2], 40, 0.7).low;
        progress = std::pow(progress, 1.3);
        // Moves the filter frequencies with the envelope, from 0.65 at rest to 1.05 at full speed;
        // an envelope of 0.5 gives 0.85.
        const double b = e > 0 ? 0.65 + 0.4 * std::min(e, 1.0) : 0.65;
        const double z = gritFilter.process(r[3], b * 45, 0.8).low;
        // Just the positive swings of the slow noise count, so grit is at least 1 and comes in
        // bursts.
        const double grit = std::max(z, 0.0) * 18 + 1;
        // The pressure base grows from 0.2 to 1 along the stroke; halfway it is 0.8 * 0.406 + 0.2
        // = 0.525. The lower limit stops a strong wobble from turning the pressure negative.
        const double P = std::max((0.8 * progress + 0.2) * (1 + 6 * w1 + 3.5 * w2 + 0.8 * w3), 0.05);
        const double N = 0.7 * (r[4] + r[5]);
        const double hiss = hissFilter.process(e * P * N * grit, p * 8400 * b * (1 - 0.04 * std::min(P, 1.5)), 3.5).band;
        // Takes a quarter of the grit's excess: a grit of 3 triples the hiss input but raises this
        // one by 1.5.
        const double x = e * P * N * (1 + 0.25 * (grit - 1));
        const double bodyNoise = bodyFilter.process(x, p * 2200 * b, 0.35).band;
        const double mix = mixFilter.process(0.45 * hiss + 1.4 * bodyNoise, 11000 * b, 0.6).low;
        double o = outFilter.process(mix, 350, 0.6).high;
        const double drive = driveFilter.process(x, 700, 0.7).low;
        double ring = 0;
        for (std::size_t k = 0; k < kBody.size(); ++k) {
            // Of the resonances, just the one at 1560 Hz follows the envelope; the lower ones move
            // with the stroke's pitch factor alone.
            const double f = kBody[k].freq >= 1000 ? p * kBody[k].freq * b : p * kBody[k].freq;
            ring += kBody[k].gain * body[k].process(drive, f, kBody[k].q).band;
        }
        // Added after the 350 Hz high-pass, which would otherwise weaken the ringing at 117 and
        // 240 Hz.
        o += 0.045 * ring;
        // Both sines start at 0 and have decayed to e^-7.5 and e^-5 by 30 ms, so stopping there
        // leaves hardly a step.
        if (m < 0.03) // the pen touching down
            o += 0.25 * (std::exp(-m / 0.004) * std::sin(2 * kPi * 240 * p * m)
                         + 0.6 * std::exp(-m / 0.006) * std::sin(2 * kPi * 117 * p * m));
        out[static_cast<std::size_t>(i)] = o;
        largest = std::max(largest, std::abs(o));
    }
    const auto count = static_cast<std::size_t>(n);
    if (!(largest > 0))
        return std::vector<float>(count, 0.0f);
    std::vector<double> magnitudes(count);
    for (std::size_t i = 0; i < count; ++i)
        magnitudes[i] = std::abs(out[i]);
    // The 99.8% point of the magnitudes sets the level, so a few stray peaks do not make the whole
    // stroke quiet. nth_element reorders its input, hence the separate copy.
    const auto at = static_cast<std::size_t>(double(count - 1) * 0.998);
    std::nth_element(magnitudes.begin(), magnitudes.begin() + static_cast<std::ptrdiff_t>(at), magnitudes.end());
    // At least 0.3 of the peak, so tanh sees at most about 3.3. A sample equal to the reference
    // comes out at tanh(1) = 0.76 of the level.
    const double reference = std::max(magnitudes[at], 0.3 * largest);
    // Fades of 2 ms in and 6 ms out, against clicks at the edges.
    const std::size_t fadeIn = std::min<std::size_t>(count, 96), fadeOut = std::min<std::size_t>(count, 288);
    std::vector<float> result(count);
    for (std::size_t k = 0; k < count; ++k) {
        double s = v * std::tanh(out[k] / reference);
        if (k < fadeIn)
            s *= double(k) / double(fadeIn);
        if (k >= count - fadeOut)
            s *= double(count - k) / double(fadeOut);
        result[k] = static_cast<float>(s);
    }
    return result;
}

// Picks one of the recordings closest in length and fits it to the stroke. `strokes` must not be
// empty; render() checks that before calling. With a speed curve, the curve decides start, length
// and loudness, and the `length` passed in is not used.
std::vector<float> recordedStroke(std::span<const std::vector<float>> strokes, double length,
                                  const std::optional<std::vector<float>>& speed, SeededRandom& rng)
{
    const bool curve = speed && !speed->empty();
    std::size_t lead = 0;
    if (curve) {
        std::optional<std::size_t> first, last;
        for (std::size_t i = 0; i < speed->size(); ++i)
            if ((*speed)[i] > 0.08f) {
                if (!first)
                    first = i;
                last = i;
            }
        // Fewer than two values above the threshold give no moving stretch: the result is empty
        // and nothing is drawn from the generator.
        if (!first || *first >= *last)
            return {};
        // Silence up to the first movement. Movement from value 20 to value 120 gives a lead of
        // 0.1 s, 4800 samples, and a length of 0.5 s.
        lead = static_cast<std::size_t>(double(*first) * 0.005 * kSampleRate);
        length = double(*last - *first) * 0.005;
    }
    std::vector<double> mismatch;
    double least = INFINITY;
    for (const auto& stroke : strokes) {
        const double duration = double(stroke.size()) / kSampleRate;
        // The logarithm rates half and double the length alike, at 0.69; the floors of 10 ms keep
        // its argument finite and above 0.
        mismatch.push_back(std::abs(std::log(std::max(duration, 0.01) / std::max(length, 0.01))));
        least = std::min(least, mismatch.back());
    }
    std::vector<std::size_t> candidates;
    // Accepts lengths within a factor of about 1.16 of the best match. For 1 s, strokes of 0.9,
    // 1.05 and 2 s rate 0.105, 0.049 and 0.693, so the first two stay in the draw.
    for (std::size_t i = 0; i < strokes.size(); ++i)
        if (mismatch[i] <= least + 0.15)
            candidates.push_back(i);
    const std::vector<float>& chosen = strokes[candidates[rng.pick(candidates.size())]];
    std::vector<float> sound = fitted(chosen, length, rng);
    if (!curve)
        return sound;
    std::vector<float> placed(lead + sound.size(), 0.0f);
    std::copy(sound.begin(), sound.end(), placed.begin() + static_cast<std::ptrdiff_t>(lead));
    // Quiet where the pointer slows down, untouched elsewhere.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Full loudness from a speed of 0.35 up; a speed of 0.07 leaves a fifth.
        const double f = heldAt(*speed, double(i) / kSampleRate) / 0.35;
        if (f < 1)
            placed[i] = static_cast<float>(placed[i] * f);
    }
    return placed;
}

// Keeps the recording's start and end and fills the space between them with new texture. A
// recording of up to 100 ms, or a target of no samples, returns the recording unchanged, so the
// result may differ from `length`.
std::vector<float> fitted(const std::vector<float>& recording, double length, SeededRandom& rng)
{
    const auto a = static_cast<long long>(recording.size());
    const auto n = static_cast<long long>(length * kSampleRate);
    if (n <= 0 || a <= 4800)
        return recording;
    const double ratio = double(n) / double(a);
    if (ratio >= 0.75 && ratio <= 1.33)
        return nearlyAsRecorded(recording, static_cast<std::size_t>(n), rng);

    // d and e are the samples kept from the start and the end. In each branch both stay within a
    // third of the target and a quarter of the recording, so they cannot overlap in either.
    long long d, e;
    if (a < 15360) {
        d = e = std::min(n / 3, a / 4);
    } else if (n < 11520) {
        d = n / 3;
        e = a >= 28800 ? n / 3 : std::min(n / 3, a / 4);
    } else {
        d = 3840;
        e = a < 28800 ? std::min(n / 3, a / 4) : (n < 21600 ? n / 3 : 7200);
    }
    // Half the crossfade, at most 25 ms. As c does not exceed d or e, the fades stay inside the
    // kept parts.
    const long long c = std::min({d, e, 1200LL});
    std::vector<float> result(static_cast<std::size_t>(n), 0.0f);
    const long long f = n - d - e;
    if (f > 0 && a - e - d > 2048) {
        const std::vector<float> middle(recording.begin() + d, recording.begin() + (a - e));
        // Longer than the gap by c on each side, for the crossfades. From 96000 samples to 48000:
        // d is 3840, e is 7200 and c is 1200, so 39360 samples are laid from 2640 to 42000.
        const std::vector<float> texture = continueTexture(middle, static_cast<std::size_t>(f + 2 * c), rng, true);
        for (std::size_t k = 0; k < texture.size(); ++k) {
            const long long i = d - c + static_cast<long long>(k);
            if (i >= 0 && i < n)
                result[static_cast<std::size_t>(i)] = texture[k];
        }
    }
    for (long long i = 0; i < std::min(d + c, n) && i < a; ++i) {
        // h is 0 while the recording plays alone, then rises to 1 over 2c samples; sine and cosine
        // keep the summed power steady.
        const double h = i < d - c ? 0.0 : (c > 0 ? std::min(double(i - (d - c)) / double(2 * c), 1.0) : 1.0);
        auto& r = result[static_cast<std::size_t>(i)];
        r = static_cast<float>(r * std::sin(h * kPi / 2) + recording[static_cast<std::size_t>(i)] * std::cos(h * kPi / 2));
    }
    const long long s = n - e - c;
    for (long long i = std::max(s, 0LL); i < n; ++i) {
        // Counted from the end, so the recording's last sample lands on the result's last.
        const long long j = a - (n - i);
        if (j < 0)
            continue;
        const double l = c > 0 ? std::min(double(i - s) / double(2 * c), 1.0) : 1.0;
        auto& r = result[static_cast<std::size_t>(i)];
        r = static_cast<float>(r * std::cos(l * kPi / 2) + recording[static_cast<std::size_t>(j)] * std::sin(l * kPi / 2));
    }
    return result;
}

// Changes the length at the middle alone and leaves both ends as recorded: it cuts samples out
// when `count` is not above the recording's length and inserts texture otherwise.
std::vector<float> nearlyAsRecorded(const std::vector<float>& recording, std::size_t count, SeededRandom& rng)
{
    const auto b = static_cast<long long>(recording.size());
    const auto n = static_cast<long long>(count);
    if (n == 0)
        return {};
    const long long half = b / 2;
    std::vector<float> result(count, 0.0f);
    auto rec = [&](long long i) { return double(recording[static_cast<std::size_t>(i)]); };
    if (b >= n) {
        // Cut D samples out of the middle, crossfaded over 60 ms.
        const long long D = b - n;
        // Centres the cut on the recording's middle. From 48000 to 40000 samples, D is 8000 and
        // the fade runs from 18560 to 21440; after it, reading continues 8000 samples further on.
        const long long from = half - D / 2 - 1440;
        for (long long i = 0; i < n; ++i) {
            double value;
            if (i < from) {
                value = rec(i);
            } else if (i < from + 2880) {
                const double phi = double(i - from) / 2880;
                // A shift below 10 ms mixes nearly equal signals, so the weights must add up to 1.
                // With D at 0, equal-power weights would make the middle up to 1.41 times louder.
                const bool equalPower = D > 479;
                const double alpha = equalPower ? std::cos(phi * kPi / 2) : 1 - phi;
                const double beta = equalPower ? std::sin(phi * kPi / 2) : phi;
                value = rec(i) * alpha + rec(std::min(i + D, b - 1)) * beta;
            } else {
                value = rec(std::min(i + D, b - 1));
            }
            result[static_cast<std::size_t>(i)] = static_cast<float>(value);
        }
        return result;
    }
    // Insert more of the body's texture in the middle, at the middle's loudness.
    const long long grow = n - b;
    // The outer tenths are left out, so that the stroke's onset and ending do not turn up in the
    // inserted part.
    const std::vector<float> body(recording.begin() + b / 10, recording.begin() + 9 * b / 10);
    std::vector<float> texture = continueTexture(body, static_cast<std::size_t>(grow + 2880), rng, false);
    const double target = b < 5760 ? rms(recording, 0, recording.size())
                                   : rms(recording, static_cast<std::size_t>(std::max(half - 2880, 0LL)),
                                         static_cast<std::size_t>(std::min(half + 2880, b)));
    // The texture comes back at an arbitrary level and is scaled to the target; a silent one is
    // left as it is.
    const double level = rms(texture, 0, texture.size());
    if (level > 0)
        for (float& s : texture)
            s = static_cast<float>(s * target / level);
    auto tex = [&](long long k) { return k >= 0 && k < static_cast<long long>(texture.size()) ? double(texture[static_cast<std::size_t>(k)]) : 0.0; };
    // The texture fades in from `in` and out from `m`. From 48000 to 60000 samples these are 22560
    // and 34560, and the texture's 14880 samples end at 37440, where the second fade ends.
    const long long in = half - 1440, m = half + grow - 1440;
    for (long long i = 0; i < n; ++i) {
        const long long k = i - in;
        double value;
        if (i < in) {
            value = rec(i);
        } else if (i < in + 2880) {
            const double w = double(k) / 2880 * kPi / 2;
            value = tex(k) * std::sin(w) + rec(std::min(i, b - 1)) * std::cos(w);
        } else if (i < m) {
            value = tex(k);
        } else if (i < m + 2880) {
            const double phi = double(i - m) / 2880;
            value = tex(k) * std::cos(phi * kPi / 2) + rec(i - grow) * std::sin(phi * kPi / 2);
        } else {
            value = rec(i - grow);
        }
        result[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
    return result;
}

// Builds `count` samples that sound like `stretch` by overlapping random grains of it. A stretch
// below 9601 samples gives silence. With keepSwell the original rise and fall of loudness is
// spread over the result; without it the level is evened out and the caller has to scale it.
std::vector<float> continueTexture(const std::vector<float>& stretch, std::size_t count, SeededRandom& rng, bool keepSwell)
{
    if (count == 0)
        return {};
    const std::size_t m = stretch.size();
    if (m < 9601)
        return std::vector<float>(count, 0.0f);
    // Loudness every 20 ms over 80 ms windows.
    std::vector<double> contour;
    // The test keeps the unsigned start from wrapping below 0 in the first two windows.
    for (std::size_t j = 0; j <= m / 960; ++j)
        contour.push_back(rms(stretch, j * 960 >= 1920 ? j * 960 - 1920 : 0, std::min(m, j * 960 + 1920)));
    // Limits how far the division below can raise the near-silent places.
    const double floor = 0.05 * *std::max_element(contour.begin(), contour.end());
    auto contourAt = [&](double position) {
        position = std::clamp(position, 0.0, double(contour.size() - 1));
        const auto j = static_cast<std::size_t>(position);
        const double f = position - double(j);
        const double a = contour[j], b = contour[std::min(j + 1, contour.size() - 1)];
        return std::max(a + (b - a) * f, floor);
    };
    std::vector<double> flat(m);
    // Evens out the loudness, so grains taken from different places join without a jump in level.
    for (std::size_t s = 0; s < m; ++s)
        flat[s] = stretch[s] / contourAt(double(s) / 960);

    const auto lo = static_cast<long long>(0.1 * double(m));
    const auto hi = static_cast<long long>(0.9 * double(m));
    const long long span = hi - lo;
    long long origin = lo + static_cast<long long>(rng.unit() * 0.3 * double(span));
    std::vector<double> out(count, 0.0);
    const auto n = static_cast<long long>(count);
    long long position = 0;
    bool first = true;
    while (position < n) {
        // A grain lasts 0.2 to 0.4 s and then fades out over another 60 ms. The next one starts at
        // that fade and rises with the matching sine, so the squared weights add up to 1.
        const auto g = static_cast<long long>((0.2 + 0.2 * rng.unit()) * kSampleRate);
        const long long end = std::min(n, position + g + 2880) - position;
        for (long long k = 0; k < end; ++k) {
            double w = 1;
            if (!first && k < 2880)
                w *= std::sin(double(k) / 2880 * kPi / 2);
            if (k >= g)
                w *= std::cos(double(k - g) / 2880 * kPi / 2);
            out[static_cast<std::size_t>(position + k)] += flat[static_cast<std::size_t>((origin + k) % static_cast<long long>(m))] * w;
        }
        // The next grain starts well away from where this one ended, so no stretch repeats.
        const long long ended = (origin + g) % static_cast<long long>(m);
        // Draws up to eight times for a start more than 150 ms away; if none is, the last draw is
        // used, so the loop ends.
        for (int draw = 0; draw < 8; ++draw) {
            const long long candidate = lo + static_cast<long long>(rng.unit() * double(std::max(span - 2880, 1LL)));
            origin = candidate;
            if (std::llabs(candidate - ended) > 7200)
                break;
        }
        position += g;
        first = false;
    }
    std::vector<float> result(count);
    for (std::size_t k = 0; k < count; ++k) {
        double s = out[k];
        if (keepSwell)
            s *= contourAt(double(m) / double(count) * double(k) / 960);
        result[k] = static_cast<float>(s);
    }
    return result;
}

} // namespace qc::SoundEffects
