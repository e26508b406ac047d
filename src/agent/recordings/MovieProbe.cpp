/*
 * Reads a movie's length and picture size through libavformat without decoding frames.
 * keptMovieFacts puts a cache of eight files in front of probeMovie, which does the reading and
 * turns library error codes into sentences.
 */
#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/KeptPerVersion.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <memory>
#include <optional>

namespace qc::agent {
namespace {

struct CloseInput {
    // avformat_close_input wants the pointer's address, so the by-value parameter serves as the
    // variable it sets to null.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

std::string reason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A few takes at a time: an agent works on one or two.
KeptPerVersion<MovieFacts> keptMovies(8);

} // namespace

Result<MovieFacts, std::string> keptMovieFacts(const std::filesystem::path& file)
{
    return keptMovies.get(file, probeMovie);
}

Result<MovieFacts, std::string> probeMovie(const std::filesystem::path& file)
{
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, file.c_str(), nullptr, nullptr);
    if (opened < 0)
        return fail("Couldn't open the movie " + file.string() + ": " + reason(opened) + ".");
    // Owned only from here, since a failed open leaves nothing to close; every later return now
    // closes the file.
    std::unique_ptr<AVFormatContext, CloseInput> context(raw);

    // A movie written in fragments carries no total length in its header; only then is the
    // slower look at the packets needed.
    if (context->duration <= 0) {
        const int found = avformat_find_stream_info(context.get(), nullptr);
        if (found < 0)
            return fail("Couldn't read the movie " + file.string() + ": " + reason(found) + ".");
    }

    MovieFacts facts;
    // The container counts in AV_TIME_BASE units, a million per second: 12500000 gives 12.5 s. An
    // unknown length is negative and leaves 0.
    if (context->duration > 0)
        facts.duration = double(context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // Cover art is stored as a video stream too, and its size would be mistaken for the
        // movie's.
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        facts.hasVideo = true;
        facts.width = stream->codecpar->width;
        facts.height = stream->codecpar->height;
        // Fallback to the track's own length, in its own ticks: 90000 ticks of 1/30000 s make 3 s.
        if (facts.duration <= 0 && stream->duration > 0)
            facts.duration = double(stream->duration) * av_q2d(stream->time_base);
        break;
    }
    return facts;
}

} // namespace qc::agent
