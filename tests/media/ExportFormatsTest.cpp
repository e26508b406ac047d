/*
 * Exports the same plain edits once per format and checks each finished file by probing it. A
 * table pairs each format with the streams its file should hold, and one loop exports, probes and
 * compares row by row. The outcome is asserted before the file is probed, so a failed export ends
 * the test with its status text.
 */
#include "media/export/Exporter.h"
#include "media/support/ExportProbe.h"
#include "media/support/RecordingFixture.h"

#include <gtest/gtest.h>

namespace qc::media {
namespace {

class ExportFormatsTest : public test::RecordingFixture {};

// Builds a fresh builder and control for each call, so no progress or cancel state passes from one
// format to the next.
ExportOutcome run(const EditSnapshot& snapshot, const std::filesystem::path& target, ExportFormat format,
                  std::optional<std::pair<double, double>> range = std::nullopt)
{
    PlaybackBuilder builder(snapshot);
    ExportControl control;
    return exportRecording(builder, {target, format, range}, control);
}

TEST_F(ExportFormatsTest, EachFormatWritesItsCodecLayoutRateColoursAndSound)
{
    struct Case {
        ExportFormat format;
        std::string container;
        std::string codec;
        std::string pixelFormat;
        std::string tag;
        std::string soundCodec; // empty: no sound
        int width, height;
        double frameRate;
    };
    // The long container string is FFmpeg's one demuxer name for MP4 and MOV alike, so codec and
    // tag have to tell those rows apart.
    const std::vector<Case> cases{
        {ExportFormat::h264, "mov,mp4,m4a,3gp,3g2,mj2", "h264", "yuv420p", "avc1", "aac", 160, 96, 30},
        {ExportFormat::hevc, "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "yuv420p", "hvc1", "aac", 160, 96, 30},
        {ExportFormat::proRes, "mov,mp4,m4a,3gp,3g2,mj2", "prores", "yuv422p10le", "apcn", "pcm_s16le", 160, 96, 30},
        {ExportFormat::gif, "gif", "gif", "bgra", "", "", 160, 96, 15},
    };
    // The new variable hides the fixture's function of the same name, even in its own initializer,
    // hence `this->`.
    const EditSnapshot snapshot = this->snapshot(plainEdits());
    test::TempDir out;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.format)));
        const auto target = out / ("Demo." + std::string(fileExtension(c.format)));
        const ExportOutcome outcome = run(snapshot, target, c.format);
        ASSERT_TRUE(outcome.succeeded()) << outcome.status();
        EXPECT_EQ(outcome.file, target);
        EXPECT_EQ(outcome.status(), "Exported to " + target.filename().string());
        EXPECT_TRUE(partialFilesOf(target).empty());

        const test::ExportedFile file = test::probeExport(target);
        ASSERT_TRUE(file.opened);
        EXPECT_EQ(file.container, c.container);
        // Must be an ASSERT, because the next line dereferences the first video stream.
        ASSERT_EQ(file.count(AVMEDIA_TYPE_VIDEO), 1);
        const test::ExportedStream& v = *file.first(AVMEDIA_TYPE_VIDEO);
        EXPECT_EQ(v.codec, c.codec);
        if (c.format != ExportFormat::gif) {
            EXPECT_EQ(v.pixelFormat, c.pixelFormat);
            EXPECT_EQ(v.tag, c.tag);
            EXPECT_EQ(v.primaries, AVCOL_PRI_BT709);
            EXPECT_EQ(v.transfer, AVCOL_TRC_BT709);
            EXPECT_EQ(v.matrix, AVCOL_SPC_BT709);
            EXPECT_NEAR(v.frameRate, c.frameRate, 0.01);
            // Three seconds at 30 a second, one packet a picture: a dropped or doubled frame fails
            // here.
            EXPECT_EQ(v.packets, 90);
        } else {
            EXPECT_EQ(v.packets, 45); // 15 a second
        }
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        // The slack exceeds one GIF picture, 1/15 s or about 0.067 s.
        EXPECT_NEAR(file.duration, 3.0, 0.1);
        if (c.soundCodec.empty()) {
            EXPECT_EQ(file.count(AVMEDIA_TYPE_AUDIO), 0);
        } else {
            ASSERT_EQ(file.count(AVMEDIA_TYPE_AUDIO), 1);
            const test::ExportedStream& a = *file.first(AVMEDIA_TYPE_AUDIO);
            EXPECT_EQ(a.codec, c.soundCodec);
            EXPECT_EQ(a.sampleRate, 48000);
            EXPECT_EQ(a.channels, 2);
        }
    }
}

} // namespace
} // namespace qc::media
