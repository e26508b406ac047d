#pragma once

// An H.264 export of a builder's edits, read back picture by picture.

#include "media/export/Exporter.h"
#include "platform/movie/MovieProbe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qc::test {

// Exports to `target` and reads the movie back; a failed export is a test failure and gives a
// movie that did not open.
inline ProbedMovie exportedMovie(const media::PlaybackBuilder& builder, const std::filesystem::path& target)
{
    media::ExportControl control;
    const media::ExportOutcome outcome =
        media::exportRecording(builder, {target, media::ExportFormat::h264, std::nullopt}, control);
    if (!outcome.succeeded()) {
        ADD_FAILURE() << outcome.status();
        return {};
    }
    ProbedMovie movie = probeMovie(target);
    EXPECT_TRUE(movie.opened) << target;
    return movie;
}

} // namespace qc::test
