/*
 * Opens a model on a fixture package with a real preview builder and follows its rebuilds through
 * two edits. A zoom must give a new renderer on the same playback object, and a cut must give a
 * new playback. The steps depend on one another: the signal counter tells when the next preview is
 * ready, and item stays held as the one to compare with. At the end the model's use count must
 * fall to one even while the preview items are still held.
 */
#include "editor/model/EditorModel.h"
#include "editor/model/EditorTestSupport.h"
#include "editor/preview/MediaPreviewBuilder.h"
#include "fixtures/FixturePackage.h"
#include "model/edits/EditStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qc::editor {
namespace {

using test::waitFor;

TEST(MediaPreviewBuilderTest, TheModelsEditsReachThePreviewAndTheSoundIsKeptWhenItCanBe)
{
    qc::test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 3;
    spec.width = 160;
    spec.height = 90;
    auto project = fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(project) << project.error();
    // This store is reached without an instance and so outlives a single test; it is emptied
    // before the model opens.
    EditStore::bases().clear();
    EditorOptions options;
    options.savesEdits = false;
    options.watchFolder = false;
    options.mirrorCamera = true;
    options.preview = std::make_shared<MediaPreviewBuilder>();
    auto opened = EditorModel::open(*project, options);
    ASSERT_TRUE(opened) << opened.error();
    auto model = std::move(*opened);
    int builds = 0;
    QObject::connect(model.get(), &EditorModel::previewRebuilt, [&] { ++builds; });
    ASSERT_TRUE(waitFor([&] { return model->isLoaded() && builds > 0; }));
    auto item = model->preview();
    ASSERT_TRUE(item) << model->status().value_or("");
    EXPECT_NEAR(item->playback->map.outputDuration(), 3, 0.1);

    // A zoom changes only the pictures: the composition stays.
    ZoomSegment zoom;
    zoom.id = Uuid::make();
    zoom.start = 0.5;
    zoom.end = 1.5;
    model->setZooms({zoom});
    ASSERT_TRUE(waitFor([&] { return builds > 1; }));
    auto zoomed = model->preview();
    // Compares pointers: the same object must be reused, not an equal one built again.
    EXPECT_EQ(zoomed->playback, item->playback);
    EXPECT_NE(zoomed->renderer, item->renderer);

    // A cut changes the timing: a new composition.
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 1;
    cut.end = 2;
    model->setCuts({cut});
    ASSERT_TRUE(waitFor([&] { return builds > 2; }));
    auto cutItem = model->preview();
    EXPECT_NE(cutItem->playback, item->playback);
    // Cutting 1 to 2 out of 3 s leaves about 2 s; 2.5 allows for the fixture's inexact length.
    EXPECT_LT(cutItem->playback->map.outputDuration(), 2.5);
    // Once its work is done nothing but its owner holds the model.
    ASSERT_TRUE(waitFor([&] { return model.use_count() == 1; }));
}

} // namespace
} // namespace qc::editor
