// Counts, for takes recorded through the application with the text caret drawn green, how many
// key presses the carets the editor follows (the accessibility carets and those found in the
// video, joined as the editor joins them) put within 3 points of the caret on screen (of the
// block a terminal's caret fills).
// Usage: bench_caretfollow PACKAGE...; one line per package.

#include "editor/model/FollowedCarets.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Place {
    double x = 0;     // pixels: the left edge
    double right = 0; // the right edge: a terminal's block caret covers a character
    double top = 0;
};

// The green caret in a picture: the columns whose chroma leans to green, in pixels. Greys and
// the white and dark themes have none.
std::optional<Place> greenCaret(const AVFrame& f)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f.format));
    if (d == nullptr || d->nb_components < 3)
        return std::nullopt;
    const int cw = AV_CEIL_RSHIFT(f.width, d->log2_chroma_w), ch = AV_CEIL_RSHIFT(f.height, d->log2_chroma_h);
    // A bar's place, or the span of a terminal's block caret, which covers a character.
    int count = 0, left = cw, right = 0, top = ch;
    for (int y = 0; y < ch; ++y) {
        const std::uint8_t* u = f.data[1] + std::ptrdiff_t(y) * f.linesize[1];
        const std::uint8_t* v = f.data[2] + std::ptrdiff_t(y) * f.linesize[2];
        for (int x = 0; x < cw; ++x) {
            if (u[x] < 110 && v[x] < 105) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    if (count < 3)
        return std::nullopt;
    return Place{double(left << d->log2_chroma_w), double((right + 1) << d->log2_chroma_w),
                 double(top << d->log2_chroma_h)};
}

void count(const std::filesystem::path& folder)
{
    const qc::RecordingProject project{folder};
    auto read = qc::CursorTrack::read(project.url(qc::RecordingProject::DataFile::cursor));
    if (!read || !read->keys || read->keys->empty()) {
        std::printf("%s: no pointer record with keys\n", folder.filename().c_str());
        return;
    }
    const qc::CursorTrack track = qc::editor::followedCarets(project, *read, false);
    const std::vector<double> keys = *track.keys;
    std::vector<qc::CaretSample> carets = track.carets.value_or(std::vector<qc::CaretSample>{});
    std::stable_sort(carets.begin(), carets.end(), [](auto& a, auto& b) { return a.t < b.t; });
    const double scale = track.screenScale.value_or(1);

    // The true caret after each key: the first picture from 0.05 s after it, before the next
    // key, that shows it (a blinking caret may be off for a while).
    std::vector<std::optional<Place>> truth(keys.size());
    auto reader = qc::movie::MovieReader::open(project.screenURL());
    if (!reader) {
        std::printf("%s: %s\n", folder.filename().c_str(), reader.error().message.c_str());
        return;
    }
    std::size_t k = 0, pictures = 0;
    double last = 0;
    while (k < keys.size()) {
        auto next = (*reader)->nextPicture();
        if (!next || !*next)
            break;
        const double t = (*next)->time;
        ++pictures;
        last = t;
        while (k < keys.size() && (truth[k] || (k + 1 < keys.size() && t >= keys[k + 1])))
            ++k;
        if (k < keys.size() && t >= keys[k] + 0.05)
            truth[k] = greenCaret(*(*next)->frame);
    }

    if (std::getenv("QC_VERBOSE"))
        std::printf("%zu pictures to %.2f s; keys %.2f to %.2f s\n", pictures, last, keys.front(), keys.back());
    // The caret the zoom follows for a key: the newest exact sample from the key to before the
    // next key (at most 0.5 s after it).
    int right = 0, known = 0, checkedRight = 0, checked = 0;
    std::vector<std::size_t> seen;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (truth[i])
            seen.push_back(i);
    std::vector<bool> checkedKey(keys.size(), false);
    for (int c = 0; c < 20 && !seen.empty(); ++c)
        checkedKey[seen[std::size_t(c) * seen.size() / 20]] = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!truth[i])
            continue;
        const double until = std::min(keys[i] + 0.5, i + 1 < keys.size() ? keys[i + 1] : keys[i] + 0.5);
        std::optional<qc::CaretSample> followed;
        for (const qc::CaretSample& s : carets)
            if (s.exact && s.t >= keys[i] && s.t < until)
                followed = s;
        const double x = followed ? followed->x * track.screenWidth : 0;
        const bool ok = followed && x >= truth[i]->x - 3 * scale && x <= truth[i]->right + 3 * scale
                        && std::abs(followed->y * track.screenHeight - truth[i]->top)
                               <= std::max(4.0 * scale, 0.5 * followed->h * track.screenHeight);
        ++known;
        right += ok ? 1 : 0;
        if (checkedKey[i]) {
            ++checked;
            checkedRight += ok ? 1 : 0;
        }
    }
    std::printf("%-28s %2d/%d at checked moments, %3d/%d keys (of %zu typed)\n", folder.stem().c_str(), checkedRight,
                checked, right, known, keys.size());
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        count(argv[i]);
    return 0;
}
