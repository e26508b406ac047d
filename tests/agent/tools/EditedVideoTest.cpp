// The edited video the agent's frames and exports are drawn from follows the carets and the face
// the editor follows.
#include "agent/tools/EditedVideo.h"
#include "editor/preview/AgentFrames.h"
#include "fixtures/FixturePackage.h"
#include "media/playback/PlaybackBuilder.h"
#include "model/edits/EditStore.h"
#include "motion/caret/CaretCache.h"
#include "platform/files/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qc::test {
namespace {

// A terminal take: typing from 1 s to 2.4 s that the accessibility interface saw no caret for,
// the pointer circling the middle, and a zoom over the whole of it.
RecordingProject terminalTake(const std::filesystem::path& parent)
{
    fixtures::FixtureSpec spec;
    spec.name = "Terminal";
    spec.width = 320;
    spec.height = 180;
    spec.fps = 10;
    spec.systemSound = false;
    for (int i = 0; i < 8; ++i)
        spec.keys.push_back({1.0 + 0.2 * i, 0});
    auto made = fixtures::makeFixturePackage(parent, spec);
    EXPECT_TRUE(made) << made.error();
    EditDocument edits;
    ZoomSegment zoom;
    zoom.start = 0.2;
    zoom.end = 3.8;
    zoom.followCaret = true;
    edits.zooms = {zoom};
    EXPECT_TRUE(EditStore::save(edits, *made));
    return *made;
}

editor::MotionSample sampleAt(const RecordingProject& project, double t)
{
    auto snapshot = agent::editedVideo(project);
    EXPECT_TRUE(snapshot) << (snapshot ? "" : snapshot.error().message);
    const media::PlaybackBuilder builder(*snapshot);
    const double times[] = {t};
    auto samples = editor::motionSamples(builder, times);
    EXPECT_TRUE(samples) << (samples ? "" : samples.error());
    return samples ? samples->front() : editor::MotionSample{};
}

TEST(EditedVideo, TheAgentsEditedVideoFollowsTheCaretsFoundInTheVideo)
{
    TempDir folder;
    const RecordingProject project = terminalTake(folder.path());
    const editor::MotionSample without = sampleAt(project, 2.0);

    // The caret the editor's search found in the video, near the top right corner (positions
    // are fractions of the screen), while the pointer is low on the screen.
    std::vector<CaretSample> carets;
    for (int i = 0; i < 9; ++i)
        carets.push_back({1.0 + 0.2 * i, 0.84 + 0.006 * i, 0.2, 0.004, 0.06, true});
    ASSERT_TRUE(CaretCache::store(project.folder, 8, carets));
    const editor::MotionSample with = sampleAt(project, 2.0);
    std::printf("camera centre without the video carets %.3f, %.3f; with %.3f, %.3f\n", without.camera.center.x,
                without.camera.center.y, with.camera.center.x, with.camera.center.y);
    EXPECT_GT(with.camera.center.x, without.camera.center.x + 0.1) << "the zoom follows the typing to the right";
    EXPECT_LT(with.camera.center.y, without.camera.center.y - 0.1) << "and up";
}

// The webcam centred on the face the editor found ("face.cast"), not on the picture's middle.
TEST(EditedVideo, TheAgentsWebcamIsCentredOnTheFaceTheEditorFound)
{
    TempDir folder;
    const RecordingProject project = terminalTake(folder.path());
    ASSERT_TRUE(files::writeAtomically(project.url(RecordingProject::DataFile::face), R"({"version": 1, "x": 0.3})"));
    auto snapshot = agent::editedVideo(project);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(snapshot->faceX);
    EXPECT_DOUBLE_EQ(*snapshot->faceX, 0.3);
}

} // namespace
} // namespace qc::test
