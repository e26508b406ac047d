// A renderer built after an edit reuses the pointer path and the pointer look's tables of the one
// before; its zoom camera and pointer must be exactly what a process that never saw the earlier
// edit builds.
#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "support/EditableRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
    CursorTrack& record = test::editable(in.track);
    record.screenWidth = 1280;
    record.screenHeight = 720;
    for (int i = 0; i <= int(kLength * 60); ++i) {
        const double t = i / 60.0;
        // Still from 25 s to 32 s, long enough for the idle fade.
        const double u = std::clamp(t, 0.0, 25.0) + std::max(t - 32, 0.0);
        record.samples.push_back({t, 0.5 + 0.35 * std::sin(u * 0.8), 0.5 + 0.3 * std::sin(u * 1.1 + 1), 0});
    }
    std::vector<double> keys;
    std::vector<CaretSample> carets;
    for (int k = 0; k < 40; ++k) {
        const double t = 40 + 0.18 * k;
        keys.push_back(t);
        carets.push_back({t + 0.02, 0.3 + 0.008 * k, 0.6, 0.01, 0.02});
    }
    record.keys = keys;
    record.carets = carets;
    for (double t : {5.0, 22.0, 39.5, 51.0})
        record.clicks.push_back({t, 0.5, 0.5, 0});
    in.zooms = {zoom(4, 12), zoom(12, 18, false, true), zoom(38, 49, true), zoom(50, 56)};
    return in;
}

std::optional<TimeMap> timeMap(std::vector<TypingEdit> typing, std::vector<CutEdit> cuts, const RendererInputs& in)
{
    return TimeMap(kLength, typing, *in.track->keys, std::nullopt, cuts, {});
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
    {"a click ignored", [](RendererInputs& in) {
         CursorTrack& record = test::editable(in.track);
         record.clicks.erase(record.clicks.begin() + 1);
     }},
    {"a shape shown", [](RendererInputs& in) {
         CursorTrack& record = test::editable(in.track);
         for (std::size_t i = 600; i < 900; ++i)
             record.samples[i].cursor = 1;
     }},
    {"the idle fade", [](RendererInputs& in) { in.settings.hideWhenIdle = !in.settings.hideWhenIdle; }},
};

// The camera's samples and the drawn pointer at every output frame, as bytes.
std::string fingerprint(const RendererInputs& in)
{
    const CursorRenderer renderer(in, std::make_shared<CpuImageOps>());
    std::string bytes;
    const auto add = [&bytes](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
    const Camera& camera = renderer.camera();
    for (const std::vector<double>& samples : {camera.scales(), camera.cxs(), camera.cys(), camera.edgeTrims()})
        add(samples.data(), samples.size() * sizeof(double));
    const std::vector<ZoomSegment::EdgeStyle> edges = camera.edgeStyles();
    add(edges.data(), edges.size() * sizeof(ZoomSegment::EdgeStyle));
    const pointer::PointerLook& look = renderer.pointerLayer().look();
    for (double o = 0; o < kLength; o += 1 / 30.0) {
        const PathPoint p = renderer.pointerMotion().atOutput(o);
        const double at = renderer.pointerMotion().toSource(o);
        const double shown[] = {p.x, p.y, double(look.stableShape(at)), look.idleAlpha(at), look.clickScale(at)};
        add(shown, sizeof shown);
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
    // Every edit shares the unedited pointer record, as the editor's snapshots do, until it
    // changes it.
    const RendererInputs before = original();
    std::vector<RendererInputs> edited;
    for (const Edit& edit : kEdits) {
        edited.push_back(before);
        edit.apply(edited.back());
    }
    // A child process starts with what its parent keeps: the fresh builds go first, while this
    // process has built nothing.
    std::vector<std::string> freshPrints;
    for (const RendererInputs& after : edited)
        freshPrints.push_back(fingerprintInAFreshProcess(after));

    const std::string unedited = fingerprint(before);
    for (std::size_t e = 0; e < edited.size(); ++e) {
        const Edit& edit = kEdits[e];
        const std::string rebuilt = fingerprint(edited[e]); // reuses what `before` worked out
        const std::string& fresh = freshPrints[e];
        ASSERT_FALSE(fresh.empty()) << edit.name;
        EXPECT_NE(rebuilt, unedited) << edit.name << " changed nothing";
        EXPECT_EQ(rebuilt.size(), fresh.size()) << edit.name;
        EXPECT_TRUE(rebuilt == fresh) << edit.name;
    }
}

} // namespace
} // namespace qc::render
