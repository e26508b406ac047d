/*
 * Tests what opening a package does to it: the automatic edits of a first open, the reports about
 * damaged files and the placing of webcam footage. Each test builds a package from a spec, in
 * places damages or changes its files, then opens it and waits until the model has loaded. Loading
 * needs the real event loop, while saves and undo steps wait for the FakeClock, so a test must
 * advance the clock before it reads the edits file. The reopening test depends on the first editor
 * being destroyed before the second one opens.
 */
#include "EditorTestSupport.h"

#include "model/pointer/CursorTrack.h"

namespace qc::editor::test {
namespace {

// Holds only the temporary folder, because the tests build several packages with different specs.
// Those in one test share the folder, so each sets a name of its own.
class OpeningTest : public ::testing::Test {
protected:
    static fixtures::FixtureSpec recordedSpec()
    {
        fixtures::FixtureSpec spec;
        spec.duration = 4;
        spec.width = 160;
        spec.height = 90;
        spec.micSound = true;
        spec.clicks = {{0.5, 0.5, 0.5, 0}, {1.0, 0.4, 0.4, 0}};
        // One burst of five keys; a key 1.8 s before it is not part of it.
        for (double t : {2.0, 2.2, 2.4, 2.6, 2.8})
            spec.keys.push_back({t, 0});
        spec.keys.push_back({0.2, 0});
        // Only the first pause has a length. The second is empty and the third ends before it
        // starts, so neither may become a cut.
        spec.pauses = {{1.0, 1.5}, {2.0, 2.0}, {3.0, 2.5}};
        return spec;
    }

    std::filesystem::path edits(const RecordingProject& p) const { return EditStore::location(p); }

    qc::test::TempDir dir;
};

TEST_F(OpeningTest, AFirstOpenMakesTheAutomaticEditsOnceAndAReopenWritesNothing)
{
    const auto project = makePackage(dir.path(), recordedSpec());
    std::filesystem::path editsFile = edits(project);
    {
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        auto& model = *editor.model;
        EXPECT_EQ(model.videoSize(), QSize(160, 90));
        EXPECT_NEAR(model.duration(), 4, 0.05);

        // Pauses with a real span become glide cuts.
        ASSERT_EQ(model.cuts().size(), 1u);
        EXPECT_EQ(model.cuts()[0].start, 1.0);
        EXPECT_EQ(model.cuts()[0].end, 1.5);
        EXPECT_EQ(model.cuts()[0].transition, CutEdit::Transition::glide);
        EXPECT_EQ(model.cuts()[0].transitionLength, 0.45);
        // Clicks 0.5 s apart share one zoom.
        ASSERT_EQ(model.zooms().size(), 1u);
        // The zoom starts 0.3 s before the first click, at 0.5 - 0.3 = 0.2.
        EXPECT_NEAR(model.zooms()[0].start, 0.2, 1e-9);
        // The burst hides the pointer from 0.15 s after it starts to 0.4 s after its last key.
        ASSERT_EQ(model.cursorHides().size(), 1u);
        EXPECT_NEAR(model.cursorHides()[0].start, 2.0, 1e-9);
        // The last key of the burst is at 2.8, and 2.8 + 0.4 = 3.2. A single block also shows that
        // the lone key at 0.2 hides nothing.
        EXPECT_NEAR(model.cursorHides()[0].end, 3.2, 1e-9);
        EXPECT_TRUE(model.typingHidesAdded());
        // The microphone's loudness, 50 values a second.
        ASSERT_TRUE(model.voiceEnvelope());
        // Four seconds at 50 values a second make 200; the tolerance allows for a sound track
        // slightly longer or shorter than the spec.
        EXPECT_NEAR(double(model.voiceEnvelope()->levels.size()), 200, 2);
        // The first preview build came after the load's edits.
        ASSERT_FALSE(editor.preview->times.empty());
        EXPECT_EQ(editor.preview->last.zooms, model.zooms());

        const auto log = loggedText();
        EXPECT_NE(log.find("new project: 1 auto zooms from clicks"), std::string::npos);
        EXPECT_NE(log.find("cursor hidden while typing: 1 block"), std::string::npos);

        auto saved = EditDocument::decode(fileText(editsFile));
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, model.currentDocument());
        // The load's edits are one step back to the opened state.
        model.undo();
        EXPECT_TRUE(model.zooms().empty());
        // The cut survives the undo because it belongs to the state the project opened with, while
        // the zoom came in the load's own step.
        EXPECT_EQ(model.cuts().size(), 1u);
        // The zoom has to be back in the file before the editor closes, or the reopen would find
        // none.
        model.redo();
        editor.clock->advance(1s);
    }
    const auto bytes = fileText(editsFile);
    // The time is compared as well as the bytes, since writing the same text again would leave the
    // bytes equal.
    const auto modified = std::filesystem::last_write_time(editsFile);
    {
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model);
        EXPECT_EQ(editor.model->zooms().size(), 1u); // a reopen adds no zooms
        EXPECT_EQ(editor.model->cursorHides().size(), 1u); // nor hides: they were added once
        // A reopen that changed anything would leave a step to undo.
        EXPECT_FALSE(editor.model->canUndo());
        editor.clock->advance(10s);
    }
    EXPECT_EQ(fileText(editsFile), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(editsFile), modified);
}

TEST_F(OpeningTest, DamagedFilesAreReportedAndKept)
{
    // No pointer record: no editor.
    {
        auto spec = recordedSpec();
        spec.name = "NoPointer";
        const auto project = makePackage(dir.path(), spec);
        // The pointer record is required: without it open returns an error, whereas the unreadable
        // movie below still gives a model, with a status and a duration of 0.
        std::filesystem::remove(project.url(RecordingProject::DataFile::cursor));
        OpenEditor editor(project);
        EXPECT_FALSE(editor.model);
        EXPECT_FALSE(editor.error.empty());
    }
    // A movie that cannot be read: a sentence, not a silent empty editor.
    {
        auto spec = recordedSpec();
        spec.name = "BadMovie";
        const auto project = makePackage(dir.path(), spec);
        std::ofstream(project.screenURL(), std::ios::trunc) << "not a movie";
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        ASSERT_TRUE(editor.model->status());
        EXPECT_NE(editor.model->status()->find("can't be played"), std::string::npos) << *editor.model->status();
        EXPECT_EQ(editor.model->duration(), 0);
    }
    // An edits file that cannot be read is copied aside and left alone until the user edits.
    {
        auto spec = recordedSpec();
        spec.name = "BadEdits";
        // JSON cut off in the middle, so decoding fails although the file exists.
        spec.editsText = "{\"zooms\": [";
        const auto project = makePackage(dir.path(), spec);
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        auto& model = *editor.model;
        ASSERT_TRUE(model.status());
        EXPECT_NE(model.status()->find("edits-unreadable.cast"), std::string::npos) << *model.status();
        EXPECT_TRUE(model.cuts().empty()); // not a first open: no cuts for pauses, no zooms
        EXPECT_TRUE(model.zooms().empty());
        // Far longer than the 400 ms save delay, so a save set off by the load itself would have
        // replaced the file by now.
        editor.clock->advance(10s);
        EXPECT_EQ(fileText(edits(project)), "{\"zooms\": [");
        EXPECT_EQ(fileText(project.folder / "edits-unreadable.cast"), "{\"zooms\": [");

        auto canvas = model.canvas();
        canvas.padding = 0.1;
        // The first change by the user is what allows the unreadable file to be replaced; its text
        // lives on in the copy.
        model.setCanvas(canvas);
        editor.clock->advance(400ms);
        auto saved = EditDocument::decode(fileText(edits(project)));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->canvas.padding, 0.1);
        // The typing hides are added even when the edits could not be read, but they reach the
        // file only with this save.
        EXPECT_EQ(saved->cursorHides.size(), 1u);
    }
}

// Answers 0.4 for every project, so the test can tell that the model passes on the finder's
// position without any detection taking place.
class FixedFace final : public FaceFinding {
public:
    std::optional<double> faceX(const RecordingProject&) override { return 0.4; }
};

TEST_F(OpeningTest, TheWebcamFootageIsClippedToTheRecording)
{
    // The footage is as long as the 4-second recording. From offset 2 it would run to 6 and is
    // clipped to end at 4; from offset 5 it starts after the recording has ended, so none is left.
    for (double offset : {2.0, 5.0}) {
        auto spec = recordedSpec();
        spec.name = "Camera " + std::to_string(offset);
        const auto project = makePackage(dir.path(), spec);
        // A copy of the screen movie serves as the webcam movie, which gives it the same length.
        std::filesystem::copy_file(project.screenURL(), project.cameraURL());
        auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
        ASSERT_TRUE(track);
        track->cameraOffset = offset;
        // The offset is kept in the pointer record, so it must be on disk before the model opens
        // the package.
        ASSERT_TRUE(track->write(project.url(RecordingProject::DataFile::cursor)));

        // OpenEditor always mirrors the camera and takes no face finder, so its steps are repeated
        // here with other options.
        EditStore::bases().clear();
        auto clock = std::make_shared<FakeClock>();
        EditorOptions options;
        options.clock = clock;
        options.faces = std::make_shared<FixedFace>();
        options.mirrorCamera = false;
        auto model = EditorModel::open(project, options);
        ASSERT_TRUE(model);
        ASSERT_TRUE(waitFor([&] { return (*model)->isLoaded(); }));
        EXPECT_FALSE((*model)->camera().mirror);
        if (offset == 2.0) {
            ASSERT_TRUE((*model)->cameraFootage());
            EXPECT_EQ((*model)->cameraFootage()->first, 2.0);
            EXPECT_NEAR((*model)->cameraFootage()->second, 4.0, 0.05);
        } else {
            EXPECT_FALSE((*model)->cameraFootage());
        }
        EXPECT_EQ((*model)->detectedFaceX(), 0.4);
        // The same order as in OpenEditor's destructor: pending work runs, the model is released,
        // then the calls left over are dropped. A call's handle erases itself through a plain
        // pointer to the clock, so the clock has to outlive the model.
        clock->advance(5s);
        model->reset();
        clock->clear();
    }
}

} // namespace
} // namespace qc::editor::test
