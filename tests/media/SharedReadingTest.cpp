/*
 * Reads the same take twice, once with a separate opening for each reader and once with all
 * readers on one SharedInput, and expects identical bytes and samples. readAlong() does one such
 * reading, interleaving the picture reader with two sound readers so that they pull from different
 * places of the file in turn. The take is made once for the suite, and each reading is a list of
 * stretches, some of which jump ahead or back.
 */
#include "platform/movie/MovieReader.h"
#include "platform/movie/SharedInput.h"
#include "platform/movie/SoundReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qc::movie {
namespace {

// Pictures and sound as an export reads them: the pictures a little ahead of the sound, both
// along the same stretches of the take.
struct Decoded {
    std::vector<std::vector<std::uint8_t>> pictures; // each picture's planes, row by row
    // One entry per sound track, each a list of blocks of 4800 stereo frames, or 0.1 s.
    std::vector<std::vector<float>> sound[2];
};

// Expects three 8-bit planes with the colour planes at half size, rounded up for odd sizes: 96 ×
// 64 gives 6144 + 2 × 1536 = 9216 bytes.
std::vector<std::uint8_t> planes(const AVFrame* f)
{
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < 3; ++p) {
        const int h = p == 0 ? f->height : (f->height + 1) / 2;
        const int w = p == 0 ? f->width : (f->width + 1) / 2;
        // Rows are copied one by one because linesize may be wider than the picture, and the
        // padding's bytes would make equal pictures compare unequal.
        for (int y = 0; y < h; ++y)
            bytes.insert(bytes.end(), f->data[p] + static_cast<std::ptrdiff_t>(y) * f->linesize[p],
                         f->data[p] + static_cast<std::ptrdiff_t>(y) * f->linesize[p] + w);
    }
    return bytes;
}

// `stretches`: source times read in turn, as a clip or an edit with cuts reads them.
Decoded readAlong(const std::filesystem::path& file, const std::vector<std::pair<double, double>>& stretches, bool shared)
{
    Decoded out;
    std::shared_ptr<SharedInput> input;
    if (shared) {
        auto opened = SharedInput::open(file);
        EXPECT_TRUE(opened);
        input = *opened;
    }
    auto pictures = shared ? MovieReader::open(input) : MovieReader::open(file);
    EXPECT_TRUE(pictures);
    std::unique_ptr<SoundReader> sound[2];
    for (int t = 0; t < 2; ++t) {
        // Track 0 holds the pictures, so the sound tracks are 1 and 2. Both are asked for as 48
        // kHz stereo, although the second is recorded in mono.
        auto reader = shared ? SoundReader::open(input, t + 1, 48000, 2) : SoundReader::open(file, t + 1, 48000, 2);
        EXPECT_TRUE(reader);
        sound[t] = std::move(*reader);
    }
    constexpr double kStep = 1.0 / 30;
    constexpr double kLead = 0.7; // the pictures' lead over the sound
    // The readers live on from one stretch to the next, so each new stretch makes them jump within
    // the same opening.
    for (const auto& [from, to] : stretches) {
        double soundAt = from;
        auto soundUpTo = [&](double upTo) {
            // The small tolerance keeps the rounding error of adding 0.1 again and again from
            // causing one block too many.
            while (soundAt + 1e-9 < upTo) {
                for (int k = 0; k < 2; ++k) {
                    out.sound[k].emplace_back(4800 * 2);
                    // Rounding to the nearest sample keeps the blocks adjoining, where cutting off
                    // could start one a sample early.
                    EXPECT_TRUE(sound[k]->read(std::llround(soundAt * 48000), 4800, out.sound[k].back().data()));
                }
                soundAt += 0.1;
            }
        };
        for (double t = from; t < to; t += kStep) {
            auto picture = (*pictures)->pictureAt(t);
            EXPECT_TRUE(picture);
            out.pictures.push_back(planes(picture->frame.get()));
            soundUpTo(std::min(t - kLead, to));
        }
        // Reads the sound the lead left over. For the stretch from 11 to 14 the last picture is
        // near 13.97, the sound has got to 13.3, and seven more blocks finish it.
        soundUpTo(to);
    }
    return out;
}

class SharedReadingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        file_ = folder_->path() / "take.mov";
        // The rising tone makes blocks from different times differ, so sound from the wrong place
        // would show. Key frames and fragments come about once a second, so most jumps have to
        // decode forward from an earlier picture.
        const std::string make =
            "ffmpeg -v quiet -y -f lavfi -i testsrc2=s=96x64:r=30:d=24 "
            "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*(200+20*t)*t):s=48000:d=24\" -f lavfi -i sine=f=660:d=24:sample_rate=48000 "
            "-map 0 -map 1 -map 2 -c:v libx264 -g 30 -c:a aac -ac:a:0 2 -ac:a:1 1 "
            "-movflags empty_moov+default_base_moof -frag_duration 1000000 "
            + file_.string();
        ASSERT_EQ(std::system(make.c_str()), 0);
    }
    static void TearDownTestSuite() { delete folder_; }

    static inline test::TempDir* folder_ = nullptr;
    static inline std::filesystem::path file_;
};

// The export reads its pictures and sound tracks through one opening of the take; what comes
// out of the decoders must be what readers with the take to themselves give.
TEST_F(SharedReadingTest, PicturesAndSoundThroughOneOpeningEqualThoseThroughOpeningsOfTheirOwn)
{
    const std::vector<std::pair<const char*, std::vector<std::pair<double, double>>>> readings{
        {"whole take", {{0, 24}}},
        {"clip from the middle", {{11, 14}}},
        {"two cuts", {{0, 3}, {9, 12}, {20, 24}}},
        {"back to the start", {{15, 17}, {0, 2}}},
    };
    for (const auto& [name, stretches] : readings) {
        SCOPED_TRACE(name);
        const Decoded own = readAlong(file_, stretches, false);
        const Decoded shared = readAlong(file_, stretches, true);
        ASSERT_EQ(shared.pictures.size(), own.pictures.size());
        // Keeps two empty readings from passing as equal; the shortest one here, 3 s at 30 a
        // second, gives about 90 pictures.
        EXPECT_GT(own.pictures.size(), 30u);
        for (std::size_t i = 0; i < own.pictures.size(); ++i)
            ASSERT_TRUE(shared.pictures[i] == own.pictures[i]) << "picture " << i;
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(shared.sound[k].size(), own.sound[k].size());
            for (std::size_t i = 0; i < own.sound[k].size(); ++i)
                ASSERT_TRUE(shared.sound[k][i] == own.sound[k][i]) << "track " << k << ", block " << i;
        }
    }
}

} // namespace
} // namespace qc::movie
