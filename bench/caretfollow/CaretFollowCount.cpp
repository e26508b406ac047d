// Counts, for takes recorded through the application with the text caret drawn green, how many
// key presses the carets the editor follows (the accessibility carets and those found in the
// video, joined as the editor joins them) put within 3 points of the caret on screen (of the
// block a terminal's caret fills).
// Usage: bench_caretfollow PACKAGE...; one line per package.

#include "editor/model/FollowedCarets.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "platform/movie/MovieReader.h"
#include "support/GreenCaret.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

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

    auto reader = qc::movie::MovieReader::open(project.screenURL());
    if (!reader) {
        std::printf("%s: %s\n", folder.filename().c_str(), reader.error().message.c_str());
        return;
    }
    std::size_t pictures = 0;
    const std::vector<std::optional<qc::test::GreenCaret>> truth =
        qc::test::greenCaretsAfterKeys(**reader, keys, 0.5, &pictures);

    if (std::getenv("QC_VERBOSE"))
        std::printf("%zu pictures to the last key's; keys %.2f to %.2f s\n", pictures, keys.front(), keys.back());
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
        const bool ok = followed
                        && qc::test::onGreenCaret(followed->x * track.screenWidth, followed->y * track.screenHeight,
                                                  followed->h * track.screenHeight, *truth[i], scale);
        if (!ok && std::getenv("QC_VERBOSE"))
            std::printf("  key %zu at %.2f s (next after %.2f s): green at %.0f-%.0f,%.0f, followed %s\n", i, keys[i],
                        until - keys[i], truth[i]->x, truth[i]->right, truth[i]->top,
                        followed ? (std::to_string(int(followed->x * track.screenWidth)) + ","
                                    + std::to_string(int(followed->y * track.screenHeight)))
                                       .c_str()
                                 : "none");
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
