#pragma once

#include "media/playback/PlaybackBuilder.h"
#include "model/edits/EditDocument.h"
#include "platform/files/ReadFile.h"
#include "support/TempDir.h"
#include "fixtures/FixturePackage.h"
#include "fixtures/FramePattern.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {

// One recording shared by a test suite: "Demo.quellcast" with a 3 s, 30 fps take of 160 × 96
// pixels and the sound tracks "system" (440 Hz) and "mic" (660 Hz).
inline fixtures::FixtureSpec demoSpec()
{
    fixtures::FixtureSpec spec;
    spec.name = "Demo";
    spec.duration = 3;
    spec.width = 160;
    spec.height = 96;
    spec.micSound = true;
    return spec;
}

// The demo take with a 96 × 54 webcam recording of the same pictures: "Webcam.quellcast".
inline fixtures::FixtureSpec webcamDemoSpec()
{
    fixtures::FixtureSpec spec = demoSpec();
    spec.name = "Webcam";
    spec.webcam = std::pair{96, 54};
    return spec;
}

// The number of the source frame a decoded 160 × 96 picture shows; -1 when it shows none.
inline int frameNumber(const std::vector<std::uint8_t>& rgb)
{
    return fixtures::readFrameNumber(rgb.data(), 160 * 3, 160, 96).value_or(-1);
}
class RecordingFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        auto made = fixtures::makeFixturePackage(folder_->path(), demoSpec());
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    // Edits at 30 frames a second unless a test changes them.
    static EditDocument plainEdits()
    {
        EditDocument edits;
        edits.canvas.frameRate = 30;
        return edits;
    }

    // A snapshot as the editor takes it: the edits go through "edits.cast" and back.
    static media::EditSnapshot snapshot(const EditDocument& edits, const RecordingProject& project = project_)
    {
        auto text = edits.encode();
        EXPECT_TRUE(text);
        const auto file = project.url(RecordingProject::DataFile::edits);
        std::ofstream(file) << *text;
        media::EditSnapshot s;
        s.project = project;
        auto read = files::readFile(file);
        EXPECT_TRUE(read);
        auto decoded = EditDocument::decode(*read);
        EXPECT_TRUE(decoded);
        s.edits = *decoded;
        auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
        if (track)
            s.track = std::make_shared<const CursorTrack>(std::move(*track));
        return s;
    }

    static inline TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
};

} // namespace qc::test
