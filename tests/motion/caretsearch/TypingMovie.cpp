/*
 * Draws a typing scene frame by frame and hands each picture to the movie writer. Every frame is
 * computed afresh from its own time: the keys up to that time give the glyph count, which in turn
 * places the caret, and the blink phase decides whether the caret is drawn. Only the background is
 * shared between frames. A writer error ends the work early and comes back as the failure text.
 */
#include "TypingMovie.h"

#include "platform/movie/MovieWriter.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace qc::testing {

int caretColumn(const TypingScene& scene, int typed)
{
    // With the defaults, one glyph fills columns 100 to 104 and the caret lands on 108, leaving
    // three blank columns between them.
    return scene.textLeft + typed * scene.glyphAdvance + 1;
}

namespace {

bool caretOn(const TypingScene& scene, double t)
{
    if (!scene.caret)
        return false;
    if (!scene.blinks)
        return true;
    // Keys must be in ascending order, as the last match in the list wins. After a key at 3.25 the
    // caret is off at 4.0 (0.75 s since) and on again at 4.25.
    double since = t; // the caret blinks from the start, and every key shows it again
    for (double k : scene.keys)
        if (k <= t)
            since = t - k;
    return std::fmod(since, 1.0) < 0.5;
}

} // namespace

Result<void, std::string> writeTypingMovie(const std::filesystem::path& file, const TypingScene& scene)
{
    movie::MovieSettings settings;
    settings.video.width = scene.width;
    settings.video.height = scene.height;
    settings.video.frameRate = scene.fps;
    // One bit per pixel per frame; widening the first factor keeps the product out of int range
    // limits.
    settings.video.bitRate = std::int64_t(scene.width) * scene.height * scene.fps;
    settings.fragmentSeconds = 10; // as in a take: no key frame inside the short test
    auto created = movie::MovieWriter::create(file, settings);
    if (!created)
        return fail(created.error().message);
    auto writer = std::move(created).value();
    writer->startSession(0);

    QImage background(scene.width, scene.height, QImage::Format_RGB32);
    background.fill(Qt::white);
    if (scene.noisy) {
        // The fixed seed repeats the same speckles on each run.
        std::mt19937 random(7);
        // Speckles of 3 x 3 pixels, a texture the encoder keeps from frame to frame.
        std::uniform_int_distribution<int> shade(195, 255);
        QPainter painter(&background);
        for (int y = 0; y < scene.height; y += 3)
            for (int x = 0; x < scene.width; x += 3) {
                const int v = shade(random);
                painter.fillRect(x, y, 3, 3, QColor(v, v, v));
            }
    }

    const int frames = int(std::lround(scene.duration * scene.fps));
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / scene.fps;
        auto image = std::make_shared<QImage>(background.copy());
        QPainter painter(image.get());
        int typed = 0;
        for (double k : scene.keys)
            typed += k <= t ? 1 : 0;
        const int glyphTop = scene.textTop + scene.caretHeight - 13;
        for (int g = 0; g < typed; ++g)
            painter.fillRect(scene.textLeft + g * scene.glyphAdvance, glyphTop, 5, 11,
                             QColor(40, 40, 40));
        if (caretOn(scene, t))
            painter.fillRect(caretColumn(scene, typed), scene.textTop, 1, scene.caretHeight, Qt::black);
        painter.end();

        movie::VideoFrame frame;
        frame.data = image->constBits();
        frame.stride = int(image->bytesPerLine());
        frame.width = scene.width;
        frame.height = scene.height;
        frame.owner = image;
        // A refusal without a failure means try again, so the same frame is offered until it is
        // taken and none is dropped.
        while (!writer->appendVideo(frame, t)) {
            if (writer->failed())
                return fail(writer->failure());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    auto finished = writer->finish(scene.duration);
    if (!finished)
        return fail(finished.error().message);
    return {};
}

} // namespace qc::testing
