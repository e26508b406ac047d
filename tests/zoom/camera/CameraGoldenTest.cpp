/*
 * Samples a Camera built from a fixed, synthetic recording and compares the result with a stored
 * table, so that a change in its motion shows up as numbers. fixture() supplies the inputs, csv()
 * turns the camera's states into text, and parse() reads both the fresh and the stored text back,
 * so both sides pass through the same rounding. QC_SOURCE_DIR must point at the source tree, and
 * QC_UPDATE_GOLDEN=1 rewrites the table instead of comparing. Changing the fixture, the sampling
 * or the columns calls for a new table.
 */
#include "zoom/camera/Camera.h"

#include "motion/path/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace qc {
namespace {

// A recording of 12 s: the pointer clicks a button at 1 s, drifts, clicks a text field at 5.2 s,
// and the user types from 5.6 s to 8 s while the caret moves along a line. Zooms: an automatic
// block [0.7, 4], a tight follow block [4, 5.5] handed over from it, and a typing block [5.5, 9.5]
// that opens on the first character.
Camera::Inputs fixture()
{
    ZoomSegment first;
    first.start = 0.7, first.end = 4, first.ease = 0.5;
    ZoomSegment tight;
    tight.start = 4, tight.end = 5.5, tight.scale = 2.5, tight.tightFollow = true;
    ZoomSegment typing;
    typing.start = 5.5, typing.end = 9.5, typing.followCaret = true, typing.edges = ZoomSegment::EdgeStyle::softMirror;
    typing.edgeTrim = 6;

    Camera::Inputs in;
    in.zooms = {first, tight, typing};
    in.duration = 12;
    in.cursor = [](double t) {
        const PathPoint a{0.2, 0.3}, b{0.7, 0.35}, c{0.35, 0.75};
        // p covers 0.4 to 1.0 s and q 4.4 to 5.2 s, so each move ends at the time of a click in
        // in.clicks.
        const double p = easeInOut((t - 0.4) / 0.6), q = easeInOut((t - 4.4) / 0.8);
        const PathPoint ab{a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p};
        return PathPoint{ab.x + (c.x - ab.x) * q + 0.02 * std::sin(t), ab.y + (c.y - ab.y) * q};
    };
    in.caret = [](double t) -> std::optional<Camera::Caret> {
        if (t < 5.6)
            return std::nullopt;
        // Counts five characters a second, first whole seconds and then fifths, and stops at 8 s.
        // At 6.9 s, 1.3 s have passed: 5 + floor(1.5) = 6 characters, the last one at 5.6 + 6 *
        // 0.2 = 6.8 s.
        const double typed = std::floor(std::min(t, 8.0) - 5.6) * 5 + std::floor(std::fmod(std::min(t, 8.0) - 5.6, 1) * 5);
        return Camera::Caret{{0.33 + 0.006 * typed, 0.76}, 5.6 + typed * 0.2, t < 8.2};
    };
    in.clicks = {1.0, 5.2};
    return in;
}

std::string csv(const Camera& camera)
{
    std::ostringstream out;
    out << "t,scale,cx,cy,edges,edgeTrim\n";
    char line[160];
    // The end is included, giving 721 rows. Each time is computed from the index, so no error
    // builds up from adding 1/60 again and again.
    for (int i = 0; i <= 12 * 60; ++i) {
        const double t = i / 60.0;
        const Camera::State s = camera.state(t);
        // Nine decimals keep the rounding far below the 1e-7 allowed in the comparison. snprintf
        // and stod follow the C locale, and a decimal comma there would split a value into two
        // cells.
        std::snprintf(line, sizeof line, "%.4f,%.9f,%.9f,%.9f,%d,%.3f\n", t, s.scale, s.center.x, s.center.y,
                      static_cast<int>(s.edges), s.edgeTrim);
        out << line;
    }
    return out.str();
}

std::vector<std::vector<double>> parse(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    // Drops the header, which stod could not read.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

TEST(CameraGoldenTest, FixtureRecordingMatchesTheStoredCamera)
{
    const Camera camera(fixture());
    const std::string produced = csv(camera);

    // Same inputs, same bits.
    const Camera again(fixture());
    EXPECT_EQ(camera.scales(), again.scales());
    EXPECT_EQ(camera.cxs(), again.cxs());
    EXPECT_EQ(camera.cys(), again.cys());

    const char* root = std::getenv("QC_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string path = std::string(root) + "/tests/zoom/camera/data/camera-golden.csv";
    if (const char* update = std::getenv("QC_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
        std::ofstream(path) << produced;
        // Skipping, not passing, keeps a run that wrote the table from looking like one that
        // checked it.
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << "missing " << path << "; run with QC_UPDATE_GOLDEN=1 to write it";
    std::stringstream stored;
    stored << file.rdbuf();

    const auto expected = parse(stored.str());
    const auto actual = parse(produced);
    // The loop below indexes both tables by the stored one's rows, so a different row count has to
    // stop the test here.
    ASSERT_EQ(expected.size(), actual.size());
    // Counts cells that are off by more than the tolerance, so that only the first five are
    // reported.
    int differing = 0;
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c)
            if (std::abs(expected[r][c] - actual[r][c]) > 1e-7 && ++differing <= 5)
                ADD_FAILURE() << "row " << r << " (t " << expected[r][0] << ") column " << c << ": stored "
                              << expected[r][c] << ", now " << actual[r][c];

    // The fixture exercises what it is meant to: a zoom, a hand-over, an edge fill.
    bool handOver = false, softMirror = false;
    for (const auto& row : actual) {
        // Looks for a scale on its way to the tight block's 2.5 close to 4 s, where the first two
        // blocks meet. Columns go by position: 0 is the time, 1 the scale and 4 the edge style.
        handOver = handOver || (row[1] > 2.05 && row[1] < 2.45 && row[0] > 3.5 && row[0] < 4.5);
        softMirror = softMirror || row[4] == static_cast<int>(ZoomSegment::EdgeStyle::softMirror);
    }
    EXPECT_TRUE(handOver);
    EXPECT_TRUE(softMirror);
}

} // namespace
} // namespace qc
