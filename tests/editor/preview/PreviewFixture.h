/*
 * Helpers that turn a project and edits into a snapshot, a snapshot's builder into a shared
 * playback, and a tone into a sound file.
 */
#pragma once

#include "fixtures/FixturePackage.h"
#include "media/playback/PlaybackBuilder.h"
#include "model/pointer/CursorTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace qc::editor::test {

// A cursor file that can't be read is no failure here: the snapshot just keeps its track unset.
inline media::EditSnapshot snapshotOf(const RecordingProject& project, EditDocument edits)
{
    media::EditSnapshot snapshot;
    snapshot.project = project;
    snapshot.edits = std::move(edits);
    if (auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor)))
        snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
    return snapshot;
}

// Returns null after recording a failure, so a caller must check the pointer before using it.
inline std::shared_ptr<const media::Playback> playbackOf(const media::PlaybackBuilder& builder)
{
    auto playback = builder.makePlayback();
    EXPECT_TRUE(playback) << (playback ? "" : playback.error().message);
    return playback ? std::make_shared<const media::Playback>(std::move(*playback)) : nullptr;
}

// A mono 32-bit float WAV file of a 440 Hz sine at `amplitude`, `seconds` long at 8000 Hz.
inline void writeSine(const std::filesystem::path& file, double seconds, float amplitude)
{
    // One second gives 8000 frames and 32000 bytes of samples, and 36 + 32000 as the RIFF size,
    // which leaves out the first 8 bytes of the file.
    const std::uint32_t rate = 8000, frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t bytes = frames * 4;
    std::ofstream out(file, std::ios::binary);
    // Writes the value's bytes as they lie in memory, which matches WAV's little-endian fields
    // only on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(3), u16(1), u32(rate),
        u32(rate * 4), u16(4), u16(32), out.write("data", 4), u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2 * M_PI * 440 * i / rate));
        out.write(reinterpret_cast<const char*>(&v), 4);
    }
}

} // namespace qc::editor::test
