#include "platform/movie/MovieReader.h"
#include "media/support/PictureRgb.h"
#include "support/TempDir.h"
#include "media/support/RecordingFixture.h"
#include "fixtures/TypingMovie.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdlib>
#include <fstream>

namespace qc::movie {
namespace {

class MovieReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        auto made = fixtures::makeFixturePackage(folder_->path(), test::demoSpec());
        ASSERT_TRUE(made) << made.error();
        file_ = made->screenURL();
    }
    static void TearDownTestSuite() { delete folder_; }
    static std::filesystem::path file() { return file_; }

    static int numberAt(MovieReader& reader, double t)
    {
        auto picture = reader.pictureAt(t);
        EXPECT_TRUE(picture) << picture.error().message;
        if (!picture)
            return -1;
        return test::frameNumber(test::toRgb(picture->frame.get()));
    }

    static inline test::TempDir* folder_ = nullptr;
    static inline std::filesystem::path file_;
};

TEST_F(MovieReaderTest, DescribesAFragmentedTake)
{
    auto reader = MovieReader::open(file());
    ASSERT_TRUE(reader) << reader.error().message;
    const MovieInfo& info = (*reader)->info();
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 96);
    EXPECT_NEAR(info.duration, 3.0, 0.05);
    EXPECT_FALSE(info.cutShort);
    ASSERT_EQ(info.sound.size(), 2u);
    EXPECT_EQ(info.sound[0].name, "system");
    EXPECT_EQ(info.sound[1].name, "mic");
    EXPECT_LT(info.sound[0].trackId, info.sound[1].trackId);
}

TEST_F(MovieReaderTest, FindsThePictureShownAtAnyTimeInAnyOrder)
{
    auto reader = MovieReader::open(file());
    ASSERT_TRUE(reader);
    // Forward, back (a seek), far ahead (a seek), within one frame, before the start, past the end.
    const std::vector<std::pair<double, int>> cases{
        {0.0, 0}, {0.5, 15}, {0.51, 15}, {1.0, 30}, {0.2, 6}, {2.9, 87}, {1.2, 36}, {-1.0, 0}, {10.0, 89}, {0.0334, 1}};
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(numberAt(**reader, t), expected) << "at " << t;
}

TEST_F(MovieReaderTest, ATakeCutShortOpensAndPlaysWhatIsThere)
{
    test::TempDir dir;
    const auto cut = dir / "screen.mov";
    const auto size = std::filesystem::file_size(file());
    {
        std::ifstream in(file(), std::ios::binary);
        std::vector<char> bytes(size * 6 / 10);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto reader = MovieReader::open(cut);
    ASSERT_TRUE(reader) << reader.error().message;
    const double duration = (*reader)->info().duration;
    EXPECT_GT(duration, 0.5);
    EXPECT_LT(duration, 2.9);
    // Every picture up to the end is whole, and asking past the end gives the last one.
    const int last = numberAt(**reader, duration - 0.01);
    EXPECT_NEAR(last, static_cast<int>((duration - 0.01) * 30), 1);
    EXPECT_EQ(numberAt(**reader, duration + 5), last);

    auto sound = readSound(cut, (*reader)->info().sound[0].stream, 48000, 1);
    ASSERT_TRUE(sound) << sound.error().message;
    EXPECT_GT(sound->duration(), 0.5);
}

TEST_F(MovieReaderTest, ReadsEachSoundTrackResampled)
{
    auto reader = MovieReader::open(file());
    ASSERT_TRUE(reader);
    for (std::size_t k = 0; k < 2; ++k) {
        auto sound = readSound(file(), (*reader)->info().sound[k].stream, 16000, 1);
        ASSERT_TRUE(sound) << sound.error().message;
        EXPECT_EQ(sound->sampleRate, 16000);
        EXPECT_NEAR(sound->duration(), 3.0, 0.1);
        EXPECT_NEAR(test::toneFrequency(sound->samples, 16000, 8000, 40000), k == 0 ? 440 : 660, 3.0);
    }
}

TEST_F(MovieReaderTest, APassOverADamagedMovieNamesWhatCouldNotBeDecoded)
{
    test::TempDir dir;
    const auto movie = dir / "screen.mov";
    fixtures::TypingScene scene;
    scene.duration = 6;
    for (int i = 0; i < 12; ++i)
        scene.keys.push_back(1.0 + 0.3 * i);
    ASSERT_TRUE(fixtures::writeTypingMovie(movie, scene));
    auto readAll = [&] {
        auto reader = MovieReader::open(movie);
        EXPECT_TRUE(reader) << reader.error().message;
        int pictures = 0;
        while (true) {
            auto next = (*reader)->nextPicture();
            EXPECT_TRUE(next) << next.error().message;
            if (!next || !*next)
                break;
            ++pictures;
        }
        return std::pair{pictures, (*reader)->undecoded()};
    };
    const auto [whole, none] = readAll();
    EXPECT_EQ(whole, 180);
    EXPECT_TRUE(none.empty());

    fixtures::damageMiddle(movie);
    const auto [read, undecoded] = readAll();
    EXPECT_GT(read, 0) << "the damage costs pictures, not the movie";
    ASSERT_FALSE(undecoded.empty());
    for (std::size_t i = 0; i < undecoded.size(); ++i) {
        EXPECT_GT(undecoded[i].from, 0);
        EXPECT_LT(undecoded[i].from, undecoded[i].to);
        EXPECT_LE(undecoded[i].to, scene.duration + 1e-6);
        if (i > 0)
            EXPECT_GT(undecoded[i].from, undecoded[i - 1].to) << "stretches that touch are one";
    }
}

// A 10 s take at 30 frames a second: the recorder's key pictures every 120 pictures fall on
// frames 0, 120 and 240.
class MovieSeekTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        fixtures::FixtureSpec spec = test::demoSpec();
        spec.duration = 10;
        spec.systemSound = false;
        spec.micSound = false;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        file_ = made->screenURL();
    }
    static void TearDownTestSuite() { delete folder_; }

    // The number the picture at `t` shows, and how many pictures were decoded to reach it.
    static std::pair<int, int> readAt(MovieReader& reader, double t)
    {
        int decoded = 0;
        auto picture = reader.pictureAt(t, [&] {
            ++decoded;
            return false;
        });
        EXPECT_TRUE(picture && *picture) << (picture ? "stopped" : picture.error().message);
        if (!picture || !*picture)
            return {-1, decoded};
        return {test::frameNumber(test::toRgb((*picture)->frame.get())), decoded};
    }

    static std::size_t pictureBytes(const AVFrame& frame)
    {
        std::size_t bytes = 0;
        for (const AVBufferRef* buffer : frame.buf)
            if (buffer)
                bytes += buffer->size;
        return bytes;
    }

    static inline test::TempDir* folder_ = nullptr;
    static inline std::filesystem::path file_;
};

TEST_F(MovieSeekTest, LandsOnTheExactPictureForwardsBackAndAcrossKeyPictures)
{
    // Each case: the frame asked for (in the middle of its time), and at most how many pictures
    // the reader may decode to reach it from the one before.
    struct Case {
        int frame;
        int decodedAtMost;
    };
    const std::vector<Case> cases{
        {5, 10},    // from the start
        {8, 3},     // a little ahead: read on
        {100, 95},
        {130, 15},  // past the key picture at 120: from it rather than reading 30 on
        {119, 125}, // just before that key picture: from the one at 0
        {121, 5},   // across it, close behind: read on
        {239, 125}, {240, 5}, {241, 5},
        {299, 65},  // the last picture
        {0, 5},     // back to the first
        {60, 65},
    };
    for (std::size_t kept : {std::size_t{0}, std::size_t{16} << 20}) {
        auto reader = MovieReader::open(file_);
        ASSERT_TRUE(reader) << reader.error().message;
        (*reader)->keepRecent(kept);
        for (const Case& c : cases) {
            const auto [shown, decoded] = readAt(**reader, (c.frame + 0.5) / 30);
            EXPECT_EQ(shown, c.frame) << "kept " << kept;
            EXPECT_LE(decoded, c.decodedAtMost) << "frame " << c.frame;
        }
    }
}

TEST_F(MovieSeekTest, GoingBackALittleAnswersFromTheRecentPictures)
{
    auto reader = MovieReader::open(file_);
    ASSERT_TRUE(reader);
    auto first = (*reader)->pictureAt(0);
    ASSERT_TRUE(first);
    // Room for ten pictures.
    (*reader)->keepRecent(10 * pictureBytes(*first->frame));
    EXPECT_EQ(readAt(**reader, 100.5 / 30).first, 100);
    for (int frame = 99; frame >= 91; --frame) {
        const auto [shown, decoded] = readAt(**reader, (frame + 0.5) / 30);
        EXPECT_EQ(shown, frame);
        EXPECT_EQ(decoded, 0) << "frame " << frame << " was kept";
    }
    // Further back than the pictures kept: decoded again from the key picture.
    const auto [shown, decoded] = readAt(**reader, 80.5 / 30);
    EXPECT_EQ(shown, 80);
    EXPECT_GE(decoded, 80);
    // Going on forwards from a picture recalled reads on where the decoder stands.
    EXPECT_EQ(readAt(**reader, 79.5 / 30).first, 79);
    EXPECT_EQ(readAt(**reader, 81.5 / 30), std::make_pair(81, 1));
}

TEST_F(MovieSeekTest, AStoppedSeekLeavesTheReaderWhereItGot)
{
    auto reader = MovieReader::open(file_);
    ASSERT_TRUE(reader);
    ASSERT_EQ(readAt(**reader, 200.5 / 30).first, 200);
    // Asked back for frame 110 and stopped after 30 pictures on the way from the key at 0.
    int asked = 0;
    auto stopped = (*reader)->pictureAt(110.5 / 30, [&] { return ++asked > 30; });
    ASSERT_TRUE(stopped) << stopped.error().message;
    EXPECT_FALSE(*stopped);
    EXPECT_EQ(asked, 31);
    // A later time in the same stretch goes on from there; any other lands exactly.
    const auto [shown, decoded] = readAt(**reader, 40.5 / 30);
    EXPECT_EQ(shown, 40);
    EXPECT_LE(decoded, 20);
    EXPECT_EQ(readAt(**reader, 20.5 / 30).first, 20);
    EXPECT_EQ(readAt(**reader, 250.5 / 30).first, 250);

    // Runs of seeks back and forth across the key pictures, each stopped after the same number
    // of pictures (none: stopped right after the seek), as a scrub drops them.
    for (int stopAfter : {0, 1, 3, 8, 20}) {
        auto scrubbed = MovieReader::open(file_);
        ASSERT_TRUE(scrubbed);
        (*scrubbed)->keepRecent(std::size_t{16} << 20);
        for (int frame : {10, 250, 5, 130, 290, 119, 200}) {
            int decoded = 0;
            ASSERT_TRUE((*scrubbed)->pictureAt((frame + 0.5) / 30, [&] { return decoded++ >= stopAfter; }));
        }
        EXPECT_EQ(readAt(**scrubbed, 45.5 / 30).first, 45) << "stopped after " << stopAfter;
        EXPECT_EQ(readAt(**scrubbed, 205.5 / 30).first, 205) << "stopped after " << stopAfter;
    }
}

// The take's pictures as a bare H.264 stream: no container, so no picture carries a time stamp
// and the stream cannot be sought. Each picture's time is the one before it plus a picture's
// length, as one pass over the stream counts them; read in any order, with or without pictures
// kept, each time shows the picture that pass shows, whether reading on, ahead or back.
TEST_F(MovieSeekTest, AStreamWithoutTimeStampsIsReadInAnyOrderByItsOwnClock)
{
    test::TempDir dir;
    const auto bare = dir / "screen.h264";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + file_.string() + "' -map 0:v -c copy -bsf:v h264_mp4toannexb '" +
                           bare.string() + "'")
                              .c_str()),
              0);
    std::vector<std::pair<double, int>> pass; // each picture's time and number
    {
        auto reader = MovieReader::open(bare);
        ASSERT_TRUE(reader) << reader.error().message;
        while (true) {
            auto next = (*reader)->nextPicture();
            ASSERT_TRUE(next) << next.error().message;
            if (!*next)
                break;
            pass.emplace_back((*next)->time, test::frameNumber(test::toRgb((*next)->frame.get())));
        }
    }
    ASSERT_EQ(pass.size(), 300u);
    for (std::size_t i = 0; i < pass.size(); ++i)
        ASSERT_EQ(pass[i].second, int(i)) << "the pass reads the pictures in order";
    for (std::size_t i = 1; i < pass.size(); ++i)
        ASSERT_GT(pass[i].first, pass[i - 1].first) << "picture " << i << " has a time of its own";
    const double step = pass[1].first - pass[0].first;

    for (std::size_t kept : {std::size_t{0}, std::size_t{16} << 20}) {
        auto reader = MovieReader::open(bare);
        ASSERT_TRUE(reader) << reader.error().message;
        (*reader)->keepRecent(kept);
        // Forwards, far ahead (past where reading on is cheaper than a seek), back a little,
        // back to the start, and ahead again.
        for (const int frame : {5, 8, 200, 190, 199, 100, 3, 250, 0, 120}) {
            auto picture = (*reader)->pictureAt(pass[std::size_t(frame)].first + step / 2);
            ASSERT_TRUE(picture) << picture.error().message;
            EXPECT_EQ(test::frameNumber(test::toRgb(picture->frame.get())), frame) << "kept " << kept;
            EXPECT_NEAR(picture->time, pass[std::size_t(frame)].first, 1e-6) << "frame " << frame;
        }
    }
}

TEST_F(MovieReaderTest, NamesWhatIsWrongWithABadFile)
{
    test::TempDir dir;
    std::ofstream(dir / "notes.mov") << "not a movie";
    const auto soundOnly = dir / "tone.m4a";
    ASSERT_EQ(std::system(("ffmpeg -v quiet -y -f lavfi -i sine=d=0.5 " + soundOnly.string()).c_str()), 0);

    const std::vector<std::pair<std::filesystem::path, std::string>> cases{
        {dir / "missing.mov", "The file \"missing.mov\" does not exist."},
        {dir / "notes.mov", "The file \"notes.mov\" could not be read"},
        {soundOnly, "The file \"tone.m4a\" holds no video track."},
    };
    for (const auto& [path, sentence] : cases) {
        auto reader = MovieReader::open(path);
        ASSERT_FALSE(reader) << path;
        EXPECT_EQ(reader.error().message.rfind(sentence, 0), 0u) << reader.error().message;
    }
    auto tracks = soundTracks(soundOnly);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 1u);
    EXPECT_FALSE(readSound(soundOnly, 7, 48000, 2));
}

} // namespace
} // namespace qc::movie
