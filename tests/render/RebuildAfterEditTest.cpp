// A renderer built after an edit reuses the pointer path of the one before; its zoom camera and
// pointer must be exactly what a process that never saw the earlier edit builds.
#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace qc::render {
namespace {

constexpr double kLength = 60;

ZoomSegment zoom(double start, double end, bool caret = false, bool tight = false)
{
    ZoomSegment z;
    z.start = start;
    z.end = end;
    z.scale = 2.2;
    z.followCaret = caret;
    z.tightFollow = tight;
    return z;
}

// A minute of a wandering pointer with clicks, a burst of typing with its caret, and
// zooms of the three following kinds.
RendererInputs original()
{
    RendererInputs in;
    in.videoSize = {640, 360};
    in.duration = kLength;
    in.canvas.frameRate = 30;
    in.track.screenWidth = 1280;
    in.track.screenHeight = 720;
    for (int i = 0; i <= int(kLength * 60); ++i) {
        const double t = i / 60.0;
        in.track.samples.push_back({t, 0.5 + 0.35 * std::sin(t * 0.8), 0.5 + 0.3 * std::sin(t * 1.1 + 1), 0});
    }
    std::vector<double> keys;
    std::vector<CaretSample> carets;
    for (int k = 0; k < 40; ++k) {
        const double t = 40 + 0.18 * k;
        keys.push_back(t);
        carets.push_back({t + 0.02, 0.3 + 0.008 * k, 0.6, 0.01, 0.02});
    }
    in.track.keys = keys;
    in.track.carets = carets;
    for (double t : {5.0, 22.0, 39.5, 51.0})
        in.track.clicks.push_back({t, 0.5, 0.5, 0});
    in.zooms = {zoom(4, 12), zoom(12, 18, false, true), zoom(38, 49, true), zoom(50, 56)};
    return in;
}

std::optional<TimeMap> timeMap(std::vector<TypingEdit> typing, std::vector<CutEdit> cuts, const RendererInputs& in)
{
    return TimeMap(kLength, typing, *in.track.keys, std::nullopt, cuts, {});
}

struct Edit {
    const char* name;
    void (*apply)(RendererInputs&);
};

const Edit kEdits[] = {
    {"a zoom added", [](RendererInputs& in) { in.zooms.push_back(zoom(24, 31)); }},
    {"a zoom moved", [](RendererInputs& in) { in.zooms[3].start += 1.3, in.zooms[3].end += 1.3; }},
    {"a zoom removed", [](RendererInputs& in) { in.zooms.erase(in.zooms.begin() + 1); }},
    {"a cut", [](RendererInputs& in) {
         CutEdit cut;
         cut.start = 25.3;
         cut.end = 28.1;
         in.timeMap = timeMap({}, {cut}, in);
     }},
    {"typing sped up", [](RendererInputs& in) {
         TypingEdit typing;
         typing.start = 39.9;
         typing.end = 47.5;
         typing.pace = 20;
         in.timeMap = timeMap({typing}, {}, in);
     }},
};

// The camera's samples and the drawn pointer at every output frame, as bytes.
std::string fingerprint(const RendererInputs& in)
{
    const CursorRenderer renderer(in, std::make_shared<CpuImageOps>());
    std::string bytes;
    const auto add = [&bytes](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
    const Camera& camera = renderer.camera();
    add(camera.scales().data(), camera.scales().size() * sizeof(double));
    add(camera.cxs().data(), camera.cxs().size() * sizeof(double));
    add(camera.cys().data(), camera.cys().size() * sizeof(double));
    for (double o = 0; o < kLength; o += 1 / 30.0) {
        const PathPoint p = renderer.pointerMotion().atOutput(o);
        add(&p.x, sizeof p.x);
        add(&p.y, sizeof p.y);
    }
    return bytes;
}

// The fingerprint made by a child process that builds only this renderer.
std::string fingerprintInAFreshProcess(const RendererInputs& in)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::string bytes = fingerprint(in);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t wrote = write(ends[1], bytes.data() + at, bytes.size() - at);
            if (wrote <= 0)
                break;
            at += std::size_t(wrote);
        }
        _exit(0);
    }
    close(ends[1]);
    std::string bytes;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, std::size_t(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return bytes;
}

TEST(RebuildAfterEditTest, EachEditGivesTheCameraAndPointerOfABuildFromScratch)
{
    const RendererInputs before = original();
    const std::string unedited = fingerprint(before);
    for (const Edit& edit : kEdits) {
        RendererInputs after = original();
        edit.apply(after);
        const std::string rebuilt = fingerprint(after); // reuses what `before` worked out
        const std::string fresh = fingerprintInAFreshProcess(after);
        ASSERT_FALSE(fresh.empty()) << edit.name;
        EXPECT_NE(rebuilt, unedited) << edit.name << " changed nothing";
        EXPECT_EQ(rebuilt.size(), fresh.size()) << edit.name;
        EXPECT_TRUE(rebuilt == fresh) << edit.name;
    }
}

} // namespace
} // namespace qc::render
