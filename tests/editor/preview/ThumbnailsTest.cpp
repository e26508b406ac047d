/*
 * Takes stills from a 2 s recording, directly and through a request, and tells which frame came
 * back by the number drawn in its pattern.
 */
#include "PreviewFixture.h"

#include "editor/preview/Thumbnails.h"
#include "fixtures/FramePattern.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

namespace qc::editor {
namespace {

TEST(ThumbnailsTest, StillsOfTheRawRecordingAtMost640Wide)
{
    qc::test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 1280;
    spec.height = 720;
    spec.systemSound = false;
    auto project = fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(project) << project.error();
    Thumbnails thumbnails(project->screenURL());

    struct Case {
        double at;
        bool screenText;
        int frame;
    };
    // At 30 frames a second 1.5 s is frame 45, and the last of the 60 frames is 59, which a time
    // of 9 falls back to. With screenText set, 1.5 gives frame 0 instead.
    for (const Case& c : {Case{1.5, false, 45}, Case{-2, false, 0}, Case{1.5, true, 0}, Case{9, false, 59}}) {
        auto image = thumbnails.at(c.at, c.screenText);
        ASSERT_TRUE(image) << c.at;
        EXPECT_EQ(image->size(), QSize(640, 360));
        EXPECT_EQ(fixtures::readFrameNumber(*image), c.frame) << c.at << (c.screenText ? " with screen text" : "");
    }

    std::optional<QImage> delivered;
    // Kept apart from `delivered` so that an answer without an image can be told from no answer
    // yet.
    bool called = false;
    thumbnails.request(1.0, false, nullptr, [&](std::optional<QImage> image) { delivered = std::move(image), called = true; });
    ASSERT_TRUE(qc::test::waitUntil([&] { return called; }, 10));
    ASSERT_TRUE(delivered);
    EXPECT_EQ(fixtures::readFrameNumber(*delivered), 30);

    EXPECT_FALSE(Thumbnails(dir.path() / "missing.mov").at(1, false));
}

} // namespace
} // namespace qc::editor
