/*
 * Finds the microphone track of a recording, decodes it to 16 kHz mono, and hands it on as a
 * scratch WAV file or as samples in memory. micPosition() gets the track's place from the names in
 * the pointer record, and micStream() turns that place into the movie's stream number, which the
 * decoder needs. micFile() takes a position already found, while micSamples() goes through both
 * steps itself. samplesOf() reads a file such as micFile() wrote back into memory.
 */
#include "speech/pipeline/MicAudio.h"

#include "base/Uuid.h"
#include "model/package/RecordingsFolder.h"
#include "model/pointer/CursorTrack.h"
#include "platform/files/PrivateFiles.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace qc::speech {

namespace {

// Lowest byte first, as RIFF wants it, whatever the machine's own order: 16,000 is 0x3E80 and
// comes out as 80 3E 00 00.
void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// A RIFF WAVE header for 32-bit float mono samples at 16 kHz.
std::string waveHeader(std::size_t samples)
{
    const std::uint32_t dataBytes = std::uint32_t(samples * 4);
    std::string h;
    h += "RIFF";
    // The RIFF size leaves out its own eight bytes: "WAVE", then the format, fact and data chunks,
    // each with an eight-byte head. One second is 16,000 samples or 64,000 data bytes, giving 4 +
    // 26 + 12 + 64,008 = 64,050 here and a 58-byte header.
    put32(h, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    h += "WAVE";
    h += "fmt ";
    // The format chunk's length must equal the seven fields after it: 2 + 2 + 4 + 4 + 2 + 2 + 2 =
    // 18.
    put32(h, 18);
    put16(h, 3); // IEEE float
    put16(h, 1);
    put32(h, speechSampleRate);
    // Bytes a second: one channel of four-byte samples, so 64,000.
    put32(h, speechSampleRate * 4);
    put16(h, 4);
    put16(h, 32);
    // Size of the format extension: there is none.
    put16(h, 0);
    // A format other than integer PCM carries this chunk with its sample count.
    h += "fact";
    put32(h, 4);
    put32(h, std::uint32_t(samples));
    h += "data";
    put32(h, dataBytes);
    return h;
}

} // namespace

Result<std::size_t, SpeechFailure> micPosition(const RecordingProject& project)
{
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (!track)
        return fail(SpeechFailure::otherError(track.error().message));
    // A record without track names and one whose names lack "mic" end in the same failure.
    if (!track->audioTracks)
        return fail(SpeechFailure::of(SpeechFailure::Kind::noMicrophone));
    const auto& names = *track->audioTracks;
    auto it = std::find(names.begin(), names.end(), "mic");
    if (it == names.end())
        return fail(SpeechFailure::of(SpeechFailure::Kind::noMicrophone));
    // With the names "system" and "mic" this is 1.
    return std::size_t(it - names.begin());
}

Result<int, SpeechFailure> micStream(const RecordingProject& project, std::size_t position)
{
    auto tracks = movie::soundTracks(project.screenURL());
    if (!tracks)
        return fail(SpeechFailure::otherError(tracks.error().message));
    std::vector<movie::SoundTrackInfo> sorted = *tracks;
    // Positions count tracks by ID, which need not be the order the reader lists them in. If
    // stream 1 has ID 5 and stream 2 has ID 3, position 0 means stream 2.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.trackId < b.trackId; });
    // The record may name more tracks than the movie holds.
    if (position >= sorted.size())
        return fail(SpeechFailure::of(SpeechFailure::Kind::noAudio));
    return sorted[position].stream;
}

Result<std::filesystem::path, SpeechFailure> micFile(const RecordingProject& project, std::size_t position)
{
    auto stream = micStream(project, position);
    if (!stream)
        return fail(stream.error());
    // Decoded before anything is created on disk, so a failure up to here leaves nothing to clear
    // away.
    auto sound = movie::readSound(project.screenURL(), *stream, speechSampleRate, 1);
    if (!sound)
        return fail(SpeechFailure::of(SpeechFailure::Kind::noAudio));
    const auto folder = RecordingsFolder::scratch(project.folder);
    const auto path = folder / ("quellcast-mic-" + Uuid::make().string() + ".wav");
    // Taken before the file exists; the failure path that made no file gives it back through
    // releaseScratch().
    RecordingsFolder::keepScratch(folder);
    {
        // The whole narration: made for the user alone, in a folder no one else may enter.
        auto made = files::createPrivateFile(path);
        if (!made || !made->close()) {
            // A file at the name that is not ours stays as it is.
            if (made)
                RecordingsFolder::removeScratchFile(path);
            else
                RecordingsFolder::releaseScratch(folder);
            return fail(SpeechFailure::otherError("The narration couldn't be copied to a scratch file in " + folder.string()
                                                  + " (" + std::strerror(made ? errno : made.error())
                                                  + "). Check that the disk has free space and that you may write there."));
        }
        // Opens the file just made and empties it instead of making a new one, so it keeps the
        // private permissions it was created with.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string header = waveHeader(sound->samples.size());
        out.write(header.data(), std::streamsize(header.size()));
        out.write(reinterpret_cast<const char*>(sound->samples.data()), std::streamsize(sound->samples.size() * sizeof(float)));
        // Closed before the test, because the last buffered bytes are written here and a full disk
        // may show only now.
        out.close();
        if (!out) {
            RecordingsFolder::removeScratchFile(path);
            return fail(SpeechFailure::otherError("The narration couldn't be copied to a scratch file in " + folder.string()
                                                  + ". Check that the disk has free space."));
        }
    }
    return path;
}

Result<std::vector<float>, SpeechFailure> samplesOf(const std::filesystem::path& file)
{
    // The WAV from micFile() has a single stream, number 0.
    auto sound = movie::readSound(file, 0, speechSampleRate, 1);
    if (!sound)
        return fail(SpeechFailure::otherError(sound.error().message));
    return std::move(sound->samples);
}

Result<std::vector<float>, SpeechFailure> micSamples(const RecordingProject& project, double from, double to)
{
    auto position = micPosition(project);
    if (!position)
        return fail(position.error());
    auto stream = micStream(project, *position);
    if (!stream)
        return fail(stream.error());
    // The whole track is decoded even for a short range; the cut comes afterwards.
    auto sound = movie::readSound(project.screenURL(), *stream, speechSampleRate, 1);
    if (!sound)
        return fail(SpeechFailure::of(SpeechFailure::Kind::noAudio));
    const auto& s = sound->samples;
    // Negative times are raised to 0 before the conversion, since a negative value has no defined
    // result as an unsigned size. From 1.5 to 2.0 s gives samples 24,000 up to 32,000, so 8,000 of
    // them.
    const std::size_t a = std::min(s.size(), std::size_t(std::max(from, 0.0) * speechSampleRate));
    // The min above keeps a within the size, as clamp requires. An end before the start is raised
    // to a, and a start past the end gives an empty result.
    const std::size_t b = std::clamp(std::size_t(std::max(to, 0.0) * speechSampleRate), a, s.size());
    return std::vector<float>(s.begin() + std::ptrdiff_t(a), s.begin() + std::ptrdiff_t(b));
}

} // namespace qc::speech
