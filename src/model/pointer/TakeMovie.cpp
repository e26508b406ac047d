/*
 * Copies a movie's length, picture size and sound track names into a plain value; a movie that is
 * missing or cannot be opened gives one with every part absent.
 */
#include "model/pointer/TakeMovie.h"

#include "platform/movie/MovieReader.h"

namespace qc {

TakeMovie readTakeMovie(const std::filesystem::path& movie)
{
    std::error_code error;
    // With an error code passed in, a failed lookup counts as missing instead of throwing.
    if (!std::filesystem::exists(movie, error))
        return {};
    auto reader = movie::MovieReader::open(movie, 1);
    if (!reader)
        return {};
    const movie::MovieInfo& info = (*reader)->info();
    TakeMovie facts;
    facts.duration = info.duration;
    if (info.width > 0 && info.height > 0)
        facts.pixels = std::pair{info.width, info.height};
    std::vector<std::string> names;
    for (const movie::SoundTrackInfo& track : info.sound)
        names.push_back(track.name);
    facts.soundTracks = std::move(names);
    return facts;
}

} // namespace qc
