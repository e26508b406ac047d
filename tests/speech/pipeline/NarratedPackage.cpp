/*
 * Builds a package with speech in it: a fixture package is made first, espeak-ng reads the
 * sentences from an SSML file, and ffmpeg puts that sound in place of the microphone tone. The
 * working files lie beside the package in the parent folder. If a step's command fails, no package
 * is returned. Another microphone name is written into the pointer record last.
 */
#include "NarratedPackage.h"

#include "fixtures/FixturePackage.h"

#include <cstdlib>
#include <fstream>

namespace qc::speech::test {

namespace {

// Keeps a path with spaces as one argument in the shell commands below.
std::string quoted(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

} // namespace

std::string narrationText()
{
    std::string out;
    for (const char* s : narrationSentences)
        out += std::string(out.empty() ? "" : " ") + s;
    return out;
}

std::optional<RecordingProject> narratedPackage(const std::filesystem::path& parent, const std::string& micName)
{
    fixtures::FixtureSpec spec;
    spec.name = "Narrated";
    spec.duration = 15.5;
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    spec.micSound = true;
    auto made = fixtures::makeFixturePackage(parent, spec);
    if (!made)
        return std::nullopt;
    const RecordingProject project = *made;

    // SSML breaks give the pauses between sentences that a narrator leaves.
    std::string ssml = "<speak>";
    for (const char* s : narrationSentences)
        ssml += std::string(s) + "<break time=\"900ms\"/>";
    ssml += "</speak>";
    const auto speech = parent / "narration.wav";
    const auto text = parent / "narration.ssml";
    // The unnamed stream closes at the end of this statement, so the text is complete on disk
    // before espeak-ng opens it.
    std::ofstream(text) << ssml;
    // With -m the input is read as markup, so the breaks become pauses.
    const std::string speak = "espeak-ng -m -v en-us+klatt -s 135 -g 4 -w " + quoted(speech) + " -f " + quoted(text) + " >/dev/null 2>&1";
    if (std::system(speak.c_str()) != 0)
        return std::nullopt;

    // Replace the mic tone by the narration (starting 0.5 s into the take), keeping the track order.
    const auto movie = project.screenURL();
    const auto remuxed = parent / "remuxed.mov";
    // The maps fix the order: picture, system tone, narration. The delay is 500 ms, and the
    // padding to 15.5 s matches the duration in the spec.
    const std::string mux = "ffmpeg -nostdin -loglevel error -y -i " + quoted(movie) + " -i " + quoted(speech)
        + " -filter_complex '[1:a]adelay=500,aresample=48000,apad=whole_dur=15.5[m]' -map 0:v -map 0:a:0 -map '[m]'"
        + " -c:v copy -c:a aac -ac:a:1 1 " + quoted(remuxed);
    if (std::system(mux.c_str()) != 0)
        return std::nullopt;
    // ffmpeg can't write the movie it is reading, hence the second file moved over the first.
    std::filesystem::rename(remuxed, movie);

    if (micName != "mic") {
        const auto cursor = project.url(RecordingProject::DataFile::cursor);
        std::ifstream in(cursor);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        const auto at = body.find("\"mic\"");
        if (at == std::string::npos)
            return std::nullopt;
        // Five characters are replaced: the three letters and both quotation marks.
        body.replace(at, 5, "\"" + micName + "\"");
        std::ofstream(cursor, std::ios::trunc) << body;
    }
    return project;
}

} // namespace qc::speech::test
