#pragma once

#include "media/playback/PlaybackBuilder.h"
#include "model/edits/EditDocument.h"
#include "platform/files/ReadFile.h"
#include "support/TempDir.h"
#include "media/support/TestRecording.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {

// One recording shared by a test suite: "Demo.quellcast" with a 3 s, 30 fps take of 160 × 96
// pixels and the sound tracks "system" (440 Hz) and "mic" (660 Hz).
class RecordingFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        project_ = makeRecording(*folder_ / "Demo.quellcast", movie_);
        ASSERT_TRUE(std::filesystem::exists(project_.screenURL()));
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
            s.track = *track;
        return s;
    }

    static inline TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
    static inline TestMovie movie_;
};

} // namespace qc::test
