#pragma once

// Small recordings for the media tests, written by the project's own movie writer: one solid
// colour per second with the frame number as a bar of ten black and white blocks across the
// top 16 rows, and a steady tone on each sound track.

#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "platform/movie/MovieWriter.h"

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qc::test {

struct TestMovie {
    int width = 160;
    int height = 96;
    int fps = 30;
    double seconds = 3;
    // One tone per track: 440 Hz, then 660 Hz, then 880 Hz.
    std::vector<std::string> sound{"system", "mic"};
    double fragmentSeconds = 1;
};

inline constexpr int kBarRows = 16;
inline constexpr int kBarBits = 10;

inline std::array<std::uint8_t, 3> secondColour(int second)
{
    static constexpr std::array<std::array<std::uint8_t, 3>, 6> table{{
        {200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}, {200, 40, 200}, {40, 200, 200}}};
    return table[static_cast<std::size_t>(second) % table.size()];
}

inline double toneHz(std::size_t track)
{
    return 440.0 + 220.0 * static_cast<double>(track);
}

inline movie::VideoFrame numberedFrame(const TestMovie& m, int index)
{
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(m.width) * m.height * 4);
    const auto colour = secondColour(index / m.fps);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            std::uint8_t* p = pixels->data() + (static_cast<std::size_t>(y) * m.width + x) * 4;
            std::array<std::uint8_t, 3> c = colour;
            if (y < kBarRows) {
                const int bit = x * kBarBits / m.width;
                const std::uint8_t v = ((index >> bit) & 1) ? 255 : 0;
                c = {v, v, v};
            }
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
            p[3] = 255;
        }
    }
    movie::VideoFrame f;
    f.data = pixels->data();
    f.stride = m.width * 4;
    f.width = m.width;
    f.height = m.height;
    f.owner = pixels;
    return f;
}

// Writes the movie; false when the writer failed.
inline bool writeTestMovie(const std::filesystem::path& file, const TestMovie& m)
{
    movie::MovieSettings settings;
    settings.video.width = m.width;
    settings.video.height = m.height;
    settings.video.bitRate = static_cast<std::int64_t>(m.width) * m.height * m.fps * 2;
    settings.video.frameRate = m.fps;
    settings.fragmentSeconds = m.fragmentSeconds;
    for (const std::string& name : m.sound) {
        movie::AudioSettings a;
        a.name = name;
        a.channels = 2;
        settings.audio.push_back(a);
    }
    auto writer = movie::MovieWriter::create(file, settings);
    if (!writer)
        return false;
    movie::MovieWriter& w = **writer;
    w.startSession(0);
    const int frames = static_cast<int>(std::lround(m.seconds * m.fps));
    const std::size_t chunk = 48000 / m.fps;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / m.fps;
        while (!w.videoReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!w.appendVideo(numberedFrame(m, i), t))
            return false;
        for (std::size_t k = 0; k < m.sound.size(); ++k) {
            std::vector<float> s(chunk * 2);
            for (std::size_t n = 0; n < chunk; ++n) {
                const double at = t + double(n) / 48000;
                s[n * 2] = s[n * 2 + 1] = 0.5f * static_cast<float>(std::sin(2 * M_PI * toneHz(k) * at));
            }
            if (!w.appendAudio(k, s.data(), chunk, t))
                return false;
        }
    }
    return static_cast<bool>(w.finish(m.seconds));
}

// Reads the frame number from an RGB24 picture whose screen lies in the rectangle (x, y, w, h).
inline int frameNumber(const std::vector<std::uint8_t>& rgb, int stride, double x, double y, double w, double h,
                       const TestMovie& m)
{
    int n = 0;
    for (int bit = 0; bit < kBarBits; ++bit) {
        const double sx = (bit + 0.5) * m.width / kBarBits;
        const double sy = kBarRows / 2.0;
        const int px = static_cast<int>(x + sx * w / m.width);
        const int py = static_cast<int>(y + sy * h / m.height);
        const std::uint8_t* p = rgb.data() + static_cast<std::size_t>(py) * stride + px * 3;
        if ((p[0] + p[1] + p[2]) / 3 > 128)
            n |= 1 << bit;
    }
    return n;
}

// A package with "screen.mov" and a "cursor.cast" that names the sound tracks.
inline RecordingProject makeRecording(const std::filesystem::path& folder, const TestMovie& m)
{
    std::filesystem::create_directories(folder);
    RecordingProject project{folder};
    if (!writeTestMovie(project.screenURL(), m))
        return project;
    CursorTrack track;
    track.screenWidth = m.width;
    track.screenHeight = m.height;
    track.audioTracks = m.sound;
    (void)track.write(project.url(RecordingProject::DataFile::cursor));
    return project;
}

} // namespace qc::test
