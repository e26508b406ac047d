// export_clip through the real server, with the written movies read back.
#include "agent/client/ServerProcess.h"
#include "agent/tools/ToolTakes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// What the tests compare of an exported file: FFmpeg's name for the video codec and the length in
// seconds.
struct WrittenMovie {
    std::string codec;
    double duration = 0;
};

// Opens the file with FFmpeg itself, independent of the server that wrote it. Gives nothing when
// the file cannot be opened, its streams cannot be read or it has no video stream.
std::optional<WrittenMovie> readBack(const fs::path& file)
{
    AVFormatContext* context = nullptr;
    // A failed open leaves no context behind, so this return has nothing to close.
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::optional<WrittenMovie> movie;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // The container's duration is counted in units of AV_TIME_BASE, a millionth of a second:
        // 2000000 gives 2.0. The codec name is copied into the result before the context is
        // closed.
        if (video >= 0)
            movie = WrittenMovie{avcodec_get_name(context->streams[video]->codecpar->codec_id),
                                 double(context->duration) / AV_TIME_BASE};
    }
    avformat_close_input(&context);
    return movie;
}

// Runs the cases in order on one server and one home. The second case needs the file of the first,
// and the count at the end needs them all.
TEST(ClipExport, WritesTheEditedRangeAndKeepsWhatIsThere)
{
    AgentHome home;
    // 3 s of edited video: the second 1...2 of the take is cut.
    ASSERT_TRUE(makeToolTake(home.recordingsFolder(), "Cut", 320, 180, true));
    const fs::path clips = home.home() / "Videos" / "Quellcast Exports" / "Clips";
    const fs::path existing = home.home() / "clip.mp4";
    std::ofstream(existing) << "old";

    struct Case {
        json arguments;
        fs::path file;
        std::string range; // as the answer gives it
        std::string codec;
        double duration;
    };
    // The file name keeps the end that was asked for, 5.00, while the answer gives the real one,
    // 3.00. Source times are converted before they are used in the name, so 3.5...4 becomes
    // 2.50-3.00. A path without an extension gets the format's own, here .mov for ProRes.
    const std::vector<Case> cases{
        {{{"start", 0.5}, {"end", 2.5}}, clips / "Cut 0.50-2.50.mp4", "0.50\u20132.50", "h264", 2.0},
        // The same clip again takes the next free name.
        {{{"start", 0.5}, {"end", 2.5}}, clips / "Cut 0.50-2.50 2.mp4", "0.50\u20132.50", "h264", 2.0},
        // 3.5...4 s of the recording is 2.5...3 s of the edited video.
        {{{"start", 3.5}, {"end", 4}, {"timebase", "source"}}, clips / "Cut 2.50-3.00.mp4", "2.50\u20133.00", "h264", 0.5},
        // An end past the edited video is answered as the video's end.
        {{{"start", 2}, {"end", 5}, {"format", "mp4_hevc"}}, clips / "Cut 2.00-5.00.mp4", "2.00\u20133.00", "hevc", 1.0},
        {{{"start", 0}, {"end", 1}, {"path", "~/clip"}, {"format", "PRORES"}}, home.home() / "clip.mov", "0.00\u20131.00",
         "prores", 1.0},
        {{{"start", 0}, {"end", 1}, {"path", existing.string()}, {"overwrite", true}}, existing, "0.00\u20131.00", "h264", 1.0},
    };

    ServerProcess server(home.environment());
    int id = 0;
    for (const Case& c : cases) {
        json arguments = c.arguments;
        arguments["id"] = "Cut";
        server.call(++id, "export_clip", arguments);
        const json response = server.awaitResponse(id, std::chrono::minutes(3));
        ASSERT_FALSE(isToolError(response)) << arguments.dump() << ": " << firstText(response);
        const std::string answer = firstText(response);
        EXPECT_EQ(answer.rfind("Exported " + c.range + " s of the edited video (", 0), 0u) << answer;
        EXPECT_NE(answer.find(" MB) to " + c.file.string()), std::string::npos) << answer;
        const auto movie = readBack(c.file);
        ASSERT_TRUE(movie) << c.file;
        EXPECT_EQ(movie->codec, c.codec) << c.file;
        EXPECT_NEAR(movie->duration, c.duration, 0.15) << c.file;
    }
    // Nothing but the finished movies is left beside them.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(clips))
        ++entries;
    // Four of the six cases go to the default folder and the other two give a path. A temporary
    // file left behind would make it five.
    EXPECT_EQ(entries, 4);
}

// Damage to the sound must not fail the export: the clip is still written, and the answer adds
// which track had the problem.
TEST(ClipExport, AClipWithoutItsMicrophoneSaysSo)
{
    AgentHome home;
    fixtures::FixtureSpec spec;
    spec.name = "Damaged";
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    spec.micSound = true;
    spec.editsText = "{}";
    auto made = fixtures::makeFixturePackage(home.recordingsFolder(), spec);
    ASSERT_TRUE(made) << made.error();
    // The microphone track's decoder set-up (the AAC descriptor's first bytes) is damaged, so no
    // decoder opens it; the picture is sound.
    std::string movie;
    {
        // The inner block closes the file before it is opened again for writing.
        std::ifstream in(made->screenURL(), std::ios::binary);
        movie.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t damaged = 0;
    // The two bytes may also turn up by chance in the picture data, so a match counts only with
    // the four marker bytes starting five places before it. The byte between them is not compared.
    // Checking at >= 5 first keeps the subtraction from wrapping around.
    for (std::size_t at = movie.find("\x11\x88"); at != std::string::npos; at = movie.find("\x11\x88", at + 1))
        if (at >= 5 && movie.compare(at - 5, 4, "\x05\x80\x80\x80") == 0) {
            // Overwrites one byte in place, so the file keeps its length and the positions stored
            // inside it stay right.
            movie[at] = 0x01;
            ++damaged;
        }
    // With no match the movie would be intact and the test would prove nothing; with several,
    // something other than the microphone track might be damaged.
    ASSERT_EQ(damaged, 1u);
    std::ofstream(made->screenURL(), std::ios::binary | std::ios::trunc) << movie;

    ServerProcess server(home.environment());
    server.call(1, "export_clip", {{"id", "Damaged"}, {"start", 0}, {"end", 1}});
    const json response = server.awaitResponse(1, std::chrono::minutes(3));
    ASSERT_FALSE(isToolError(response)) << firstText(response);
    const std::string answer = firstText(response);
    EXPECT_EQ(answer.rfind("Exported 0.00\u20131.00 s of the edited video (", 0), 0u) << answer;
    EXPECT_NE(answer.find(". Audio problem \u2014 mic audio: "), std::string::npos) << answer;
}

} // namespace
} // namespace qc::test
