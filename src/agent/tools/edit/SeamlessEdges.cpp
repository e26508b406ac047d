#include "agent/tools/edit/SeamlessEdges.h"

#include <cmath>
#include <string>

namespace qc::agent::editing {
namespace {

using Thumbnail = std::vector<std::uint8_t>;

constexpr std::string_view stillChanging =
    " The page is still loading or changing right after it (within 0.8 s): end the cut once the page has settled, "
    "or it flashes.";

std::string jumpWords(double d)
{
    if (d < 0.02)
        return "seamless";
    if (d < 0.05)
        return "a small jump";
    return "a visible jump";
}

// An almost uniform picture, such as a blank page.
bool flat(const Thumbnail& t)
{
    if (t.empty())
        return false;
    double mean = 0;
    for (auto v : t)
        mean += v;
    mean /= double(t.size());
    double squares = 0;
    for (auto v : t)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / double(t.size())) < 8;
}

struct Candidate {
    double time = 0;
    Thumbnail picture;
};

class Seam {
public:
    Seam(EditCall& call) : call_(call) {}

    // How long after a picture the settling test looks again.
    static constexpr double settlingOffsets[] = {0.2, 0.4, 0.6, 0.8};

    std::optional<Thumbnail> grey(double t) { return call_.stills().thumbnail(clamped(t)); }

    // Reads the pictures at these times in the movie's order, whatever order they are asked in.
    void readAhead(const std::vector<double>& times) { call_.stills().readAhead(clampedAll(times)); }
    // Reads the pictures at these times at once where they lie after different key pictures.
    void readAtOnce(const std::vector<double>& times) { call_.stills().readAtOnce(clampedAll(times)); }

    // Whether the page is still changing just after `t`, whose picture is `r`.
    bool settling(double t, const Thumbnail& r)
    {
        if (!r.empty() && flat(r))
            return true;
        for (double offset : settlingOffsets) {
            auto probe = grey(t + offset);
            if (!probe)
                continue;
            if (probe->empty() || probe->size() != r.size() || flat(*probe))
                return true;
            double sum = 0;
            for (std::size_t i = 0; i < r.size(); ++i)
                sum += std::abs(int(r[i]) - int((*probe)[i]));
            if (sum / double(r.size()) / 255.0 > 0.05)
                return true;
        }
        return false;
    }

private:
    double clamped(double t) const { return std::min(std::max(t, 0.0), call_.duration() - 0.02); }
    std::vector<double> clampedAll(const std::vector<double>& times) const
    {
        std::vector<double> at;
        at.reserve(times.size());
        for (const double t : times)
            at.push_back(clamped(t));
        return at;
    }

    EditCall& call_;
};

} // namespace

double thumbnailDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    if (a.empty() || a.size() != b.size())
        return 1;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::uint64_t(std::abs(int(a[i]) - int(b[i])));
    return double(sum) / double(a.size()) / 255.0;
}

std::optional<MovedEdges> seam(EditCall& call, double start, double end, const std::vector<Span>& others,
                               bool seamless)
{
    const double duration = call.duration();
    if (!(start > 0.05 && end < duration - 0.05))
        return std::nullopt;
    Seam pictures(call);
    // A seamless cut reads the pictures within 0.5 s of both edges: they are read with the
    // edges' own in one pass in the movie's order, whichever edge they belong to, so that the
    // movie is read forwards once and a short cut's two edges share that pass.
    std::vector<double> wanted = {start - 0.02, end};
    if (!seamless) {
        // The picture across the cut, and those the settling test reads after it, at once
        // where they lie after different key pictures.
        for (double offset : Seam::settlingOffsets)
            wanted.push_back(end + offset);
        pictures.readAtOnce(wanted);
    } else {
        for (int k = -10; k <= 10; ++k) {
            if (const double sk = start + k * 0.05; sk > 0.05)
                wanted.push_back(sk - 0.02);
            if (const double ek = end + k * 0.05; ek < duration - 0.05)
                wanted.push_back(ek);
        }
        pictures.readAhead(wanted);
    }
    const auto a = pictures.grey(start - 0.02);
    if (!a)
        return std::nullopt;
    const auto b = pictures.grey(end);
    if (!b)
        return std::nullopt;
    const double jump = thumbnailDifference(*a, *b);

    if (!seamless) {
        std::string note = " The picture across it: " + jumpWords(jump) + " (" + f3(jump) + ")"
                           + (jump >= 0.05 ? "; seamless: true may find edges where it doesn't show" : "") + ".";
        if (pictures.settling(end, *b))
            note += stillChanging;
        return MovedEdges{start, end, note};
    }

    std::vector<Candidate> starts, ends;
    for (int k = -10; k <= 10; ++k) {
        const double sk = start + k * 0.05;
        if (sk > 0.05)
            if (auto g = pictures.grey(sk - 0.02))
                starts.push_back({sk, std::move(*g)});
    }
    for (int k = -10; k <= 10; ++k) {
        const double ek = end + k * 0.05;
        if (ek < duration - 0.05)
            if (auto g = pictures.grey(ek))
                ends.push_back({ek, std::move(*g)});
    }
    double bestStart = start, bestEnd = end, bestScore = jump;
    for (const Candidate& s : starts)
        for (const Candidate& e : ends) {
            if (e.time - s.time < 0.1)
                continue;
            const bool overlaps = std::any_of(others.begin(), others.end(), [&](const Span& o) {
                return s.time < o.second && o.first < e.time;
            });
            if (overlaps)
                continue;
            const double score = thumbnailDifference(s.picture, e.picture)
                                 + (std::fabs(s.time - start) + std::fabs(e.time - end)) * 0.004 / 0.05;
            if (score < bestScore) {
                bestScore = score;
                bestStart = s.time;
                bestEnd = e.time;
            }
        }
    const Thumbnail* ga = &*a;
    const Thumbnail* gb = &*b;
    for (const Candidate& s : starts)
        if (s.time == bestStart) {
            ga = &s.picture;
            break;
        }
    for (const Candidate& e : ends)
        if (e.time == bestEnd) {
            gb = &e.picture;
            break;
        }
    const double d = thumbnailDifference(*ga, *gb);
    std::string note;
    if (std::fabs(bestStart - start) > 0.001 || std::fabs(bestEnd - end) > 0.001)
        note = " Moved to " + f2(bestStart) + "\u2013" + f2(bestEnd) + " s so it doesn't show: the picture across it went from "
               + f3(jump) + " to " + f3(d) + " (" + jumpWords(d) + ").";
    else
        note = " The picture across it: " + jumpWords(jump) + " (" + f3(jump) + "); no better edges within 0.5 s"
               + (jump >= 0.05 ? " \u2014 line it up with a page change (screen_changes) so the jump reads as the page changing"
                               : "")
               + ".";
    if (pictures.settling(bestEnd, *gb))
        note += stillChanging;
    return MovedEdges{bestStart, bestEnd, note};
}

} // namespace qc::agent::editing
