#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/FileVersion.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace qc::agent {
namespace {

struct CloseInput {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

std::string reason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct KeptFacts {
    FileVersion version;
    MovieFacts facts;
};

// A few takes at a time: an agent works on one or two.
constexpr std::size_t keptMovies = 8;
std::mutex keptLock;
std::list<KeptFacts> kept; // most recent first

} // namespace

Result<MovieFacts, std::string> keptMovieFacts(const std::filesystem::path& file)
{
    const auto before = FileVersion::of(file);
    if (before) {
        std::lock_guard lock(keptLock);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->version == *before) {
                kept.splice(kept.begin(), kept, it);
                return kept.front().facts;
            }
    }
    auto facts = probeMovie(file);
    if (!facts)
        return facts;
    // Kept only when the file did not change while it was read.
    if (before && FileVersion::of(file) == before) {
        std::lock_guard lock(keptLock);
        std::erase_if(kept, [&](const KeptFacts& entry) { return entry.version.path == file; });
        kept.push_front(KeptFacts{*before, *facts});
        if (kept.size() > keptMovies)
            kept.pop_back();
    }
    return facts;
}

Result<MovieFacts, std::string> probeMovie(const std::filesystem::path& file)
{
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, file.c_str(), nullptr, nullptr);
    if (opened < 0)
        return fail("Couldn't open the movie " + file.string() + ": " + reason(opened) + ".");
    std::unique_ptr<AVFormatContext, CloseInput> context(raw);

    // A movie written in fragments carries no total length in its header; only then is the
    // slower look at the packets needed.
    if (context->duration <= 0) {
        const int found = avformat_find_stream_info(context.get(), nullptr);
        if (found < 0)
            return fail("Couldn't read the movie " + file.string() + ": " + reason(found) + ".");
    }

    MovieFacts facts;
    if (context->duration > 0)
        facts.duration = double(context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        facts.hasVideo = true;
        facts.width = stream->codecpar->width;
        facts.height = stream->codecpar->height;
        if (facts.duration <= 0 && stream->duration > 0)
            facts.duration = double(stream->duration) * av_q2d(stream->time_base);
        break;
    }
    return facts;
}

} // namespace qc::agent
