#include "platform/movie/MovieReader.h"
#include "platform/movie/SoundReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qc::movie {
namespace {

// A 30 s AAC sound of a rising tone in an MPEG-4 file: every stretch differs from the others,
// so a sample read at the wrong place shows.
class SoundReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        // As a plain MPEG-4 file and as a fragmented movie, the way a take is written.
        const std::string sweep = "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*(200+20*t)*t):s=48000:d=30\" -c:a aac -b:a 128k ";
        files_ = new std::vector<std::filesystem::path>{folder_->path() / "sweep.m4a", folder_->path() / "sweep.mov"};
        const std::string options[] = {"", "-movflags empty_moov+default_base_moof -frag_duration 1000000 "};
        for (std::size_t i = 0; i < files_->size(); ++i) {
            const std::string command = "ffmpeg -v quiet -y " + sweep + options[i] + (*files_)[i].string();
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
    }
    static void TearDownTestSuite()
    {
        delete files_;
        delete folder_;
    }

    static inline test::TempDir* folder_ = nullptr;
    static inline std::vector<std::filesystem::path>* files_ = nullptr;
};

TEST_F(SoundReaderTest, ReadsAnyStretchAsTheWholeTrackHoldsItAndDecodesLittleElse)
{
    for (const std::filesystem::path& file : *files_) {
        SCOPED_TRACE(file.filename().string());
        // The whole track decoded at once is what every stretch must match.
        auto whole = readSound(file, 0, 48000, 2);
        ASSERT_TRUE(whole) << whole.error().message;
        auto reader = SoundReader::open(file, 0, 48000, 2);
        ASSERT_TRUE(reader) << reader.error().message;
        struct Stretch {
            double from;
            double seconds;
        };
        // From the start, on in order, far ahead (a seek), back (a seek), a few samples back (no
        // seek), across the end, wholly past the end and before the start.
        const std::vector<Stretch> stretches{{0, 0.5}, {0.5, 0.7}, {20, 1}, {21, 0.3}, {5, 0.25}, {5.24, 0.5},
                                             {29.5, 1}, {40, 0.1}, {-0.1, 0.2}};
        // Where the track ends is known once a read has reached it, and is where the whole
        // track ends.
        const auto wholeEnd = static_cast<long long>(whole->samples.size() / 2);
        for (const Stretch& s : stretches) {
            SCOPED_TRACE(s.from);
            if (s.from == 29.5)
                EXPECT_FALSE((*reader)->endFrame());
            const long long from = std::llround(s.from * 48000);
            const auto frames = static_cast<std::size_t>(std::llround(s.seconds * 48000));
            std::vector<float> got(frames * 2, 7.0f);
            auto read = (*reader)->read(from, frames, got.data());
            ASSERT_TRUE(read) << read.error().message;
            double worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                const long long k = from * 2 + static_cast<long long>(i);
                const float expected = k >= 0 && k < static_cast<long long>(whole->samples.size()) ? whole->samples[k] : 0.0f;
                worst = std::max(worst, double(std::abs(got[i] - expected)));
            }
            EXPECT_LT(worst, 1e-4);
            if (s.from == 29.5) {
                ASSERT_TRUE((*reader)->endFrame());
                EXPECT_EQ(*(*reader)->endFrame(), wholeEnd);
            }
        }
        // About 4 s of the 30 s were asked for; seeks add their run-up, never the track.
        EXPECT_LT((*reader)->decodedFrames(), 10 * 48000);
    }
}

TEST_F(SoundReaderTest, RefusesWhatIsNoSoundTrack)
{
    EXPECT_FALSE(SoundReader::open(files_->front(), 3, 48000, 2));
    EXPECT_FALSE(SoundReader::open(folder_->path() / "missing.m4a", 0, 48000, 2));
}

} // namespace
} // namespace qc::movie
