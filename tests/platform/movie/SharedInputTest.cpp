#include "platform/movie/SharedInput.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/hash.h>
}

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace qc::movie {
namespace {

// What a reader sees of one packet; the data by its checksum.
struct Seen {
    std::int64_t dts = 0;
    std::int64_t pts = 0;
    int flags = 0;
    int size = 0;
    std::uint32_t sum = 0;
    bool operator==(const Seen&) const = default;
};

std::uint32_t checksum(const AVPacket* p)
{
    std::uint32_t sum = 2166136261u;
    for (int i = 0; i < p->size; ++i)
        sum = (sum ^ p->data[i]) * 16777619u;
    return sum;
}

// One step of a reading: feed `feed` takes `count` packets (0: up to the end), seeks to
// `seconds`, starts over, or is made (a feed not made at the start joins there).
struct Step {
    enum Kind { take, seek, restart, join } kind;
    int feed;
    int count = 0;
    double seconds = 0;
};

// Ten seconds' worth of packets of a stream: video at 30 a second, sound about 47.
constexpr int kVideoSecond = 30;
constexpr int kSoundSecond = 47;

struct Reading {
    const char* name;
    std::vector<Step> steps;
    std::size_t waitingLimit = SharedInput::kWaitingLimit;
};

std::vector<Reading> readings()
{
    using S = Step;
    std::vector<Reading> r;
    // Pictures and both sound tracks side by side from the start, as a whole export reads.
    {
        Reading whole{"side by side", {}};
        for (int i = 0; i < 40; ++i)
            for (int f = 0; f < 3; ++f)
                whole.steps.push_back({S::take, f, f == 0 ? 15 : 24});
        r.push_back(whole);
    }
    // A clip from the middle: the pictures seek first, each sound track after them, a little
    // earlier; then all read on.
    r.push_back({"clip",
                 {{S::seek, 0, 0, 8.0}, {S::take, 0, 20}, {S::seek, 1, 0, 7.8}, {S::take, 1, 30},
                  {S::seek, 2, 0, 7.8}, {S::take, 2, 30}, {S::take, 0, 60}, {S::take, 1, 0}, {S::take, 0, 0},
                  {S::take, 2, 0}}});
    // Every feed seeks before any takes a packet, each a little earlier than the last.
    r.push_back({"seeks before reading",
                 {{S::seek, 1, 0, 7.8}, {S::seek, 2, 0, 7.4}, {S::seek, 0, 0, 7.0}, {S::take, 1, 0}, {S::take, 2, 0},
                  {S::take, 0, 0}}});
    // A cut crossed by the pictures first while the sound lags behind it, then by the sound.
    r.push_back({"cut",
                 {{S::take, 0, 2 * kVideoSecond}, {S::take, 1, 2 * kSoundSecond}, {S::take, 2, 2 * kSoundSecond},
                  {S::seek, 0, 0, 12.0}, {S::take, 0, 40}, {S::take, 1, kSoundSecond}, {S::take, 2, kSoundSecond},
                  {S::seek, 1, 0, 11.8}, {S::take, 1, 40}, {S::take, 0, 40}, {S::seek, 2, 0, 11.8}, {S::take, 2, 0},
                  {S::take, 0, 0}, {S::take, 1, 0}}});
    // A short cut, within a few seconds: one pass over the file serves all.
    r.push_back({"short cut",
                 {{S::take, 0, 2 * kVideoSecond}, {S::take, 1, 2 * kSoundSecond}, {S::take, 2, 2 * kSoundSecond},
                  {S::seek, 0, 0, 5.0}, {S::take, 0, 20}, {S::take, 1, 20}, {S::take, 2, 20}, {S::seek, 1, 0, 4.8},
                  {S::take, 1, 20}, {S::seek, 2, 0, 4.8}, {S::take, 0, 0}, {S::take, 2, 0}, {S::take, 1, 0}}});
    // Pictures and sound on either side of a long cut for a while, taking turns.
    {
        Reading straddle{"either side of a cut", {{S::take, 0, 2 * kVideoSecond}, {S::take, 1, 2 * kSoundSecond},
                                                  {S::take, 2, 2 * kSoundSecond}, {S::seek, 0, 0, 14.0}}};
        for (int i = 0; i < 10; ++i)
            for (const Step& s : {Step{S::take, 1, 5}, Step{S::take, 0, 3}, Step{S::take, 2, 5}})
                straddle.steps.push_back(s);
        for (const Step& s : {Step{S::seek, 1, 0, 13.8}, Step{S::seek, 2, 0, 13.8}, Step{S::take, 1, 0},
                              Step{S::take, 0, 0}, Step{S::take, 2, 0}})
            straddle.steps.push_back(s);
        r.push_back(straddle);
    }
    // Pictures going back while the sound reads on, and a sound track starting over.
    r.push_back({"back and over",
                 {{S::take, 0, 5 * kVideoSecond}, {S::take, 1, 5 * kSoundSecond}, {S::take, 2, 5 * kSoundSecond},
                  {S::seek, 0, 0, 1.5}, {S::take, 0, 20}, {S::take, 1, 30}, {S::restart, 2}, {S::take, 2, 60},
                  {S::take, 0, 0}, {S::take, 1, 0}, {S::take, 2, 0}}});
    // The sound tracks left far behind: too much waits for them, so they seek back.
    r.push_back({"left behind",
                 {{S::take, 1, 10}, {S::take, 2, 5}, {S::take, 0, 8 * kVideoSecond}, {S::take, 1, 0},
                  {S::take, 2, 3 * kSoundSecond}, {S::take, 0, 0}, {S::take, 2, 0}},
                 4096});
    // A sound track joining after the pictures have read on, and one whose seek far ahead
    // leaves the other behind.
    r.push_back({"joining late",
                 {{S::take, 0, 4 * kVideoSecond}, {S::join, 1}, {S::take, 1, 20}, {S::take, 0, 30}, {S::join, 2},
                  {S::seek, 2, 0, 15.0}, {S::take, 2, 20}, {S::take, 1, 0}, {S::take, 0, 0}, {S::take, 2, 0}}});
    return r;
}

// Runs a reading; `shared`: every feed through one opening, else each through its own.
std::vector<std::vector<Seen>> run(const std::filesystem::path& file, const Reading& reading, bool shared)
{
    std::vector<std::shared_ptr<SharedInput>> inputs;
    auto inputFor = [&]() {
        if (shared && !inputs.empty())
            return inputs.front();
        auto opened = SharedInput::open(file, reading.waitingLimit);
        EXPECT_TRUE(opened) << opened.error().message;
        inputs.push_back(*opened);
        return *opened;
    };
    std::map<int, std::unique_ptr<StreamFeed>> feeds;
    auto make = [&](int stream) {
        auto feed = inputFor()->feed(stream);
        EXPECT_TRUE(feed) << feed.error().message;
        feeds[stream] = std::move(*feed);
    };
    bool joins[3] = {};
    for (const Step& s : reading.steps)
        if (s.kind == Step::join)
            joins[s.feed] = true;
    for (int f = 0; f < 3; ++f)
        if (!joins[f])
            make(f);
    std::vector<std::vector<Seen>> seen(3);
    AVPacket* packet = av_packet_alloc();
    for (const Step& s : reading.steps) {
        switch (s.kind) {
        case Step::join:
            make(s.feed);
            break;
        case Step::seek:
            EXPECT_GE(feeds[s.feed]->seek(static_cast<std::int64_t>(s.seconds / av_q2d(feeds[s.feed]->timeBase()))), 0);
            seen[s.feed].push_back({-1, -1, -1, -1, 0}); // where the seek falls
            break;
        case Step::restart:
            EXPECT_TRUE(feeds[s.feed]->restart());
            seen[s.feed].push_back({-2, -2, -2, -2, 0});
            break;
        case Step::take:
            for (int i = 0; s.count == 0 || i < s.count; ++i) {
                if (feeds[s.feed]->next(packet) < 0)
                    break;
                EXPECT_EQ(packet->stream_index, s.feed);
                seen[s.feed].push_back({packet->dts, packet->pts, packet->flags, packet->size, checksum(packet)});
                av_packet_unref(packet);
            }
            break;
        }
    }
    av_packet_free(&packet);
    return seen;
}

// Twenty seconds of a moving picture (with B-frames, a key picture every second) and two
// different tones, plain and fragmented the way a take is written.
class SharedInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        files_ = new std::vector<std::filesystem::path>{folder_->path() / "plain.mov", folder_->path() / "fragments.mov"};
        const std::string source = "ffmpeg -v quiet -y -f lavfi -i testsrc2=s=64x48:r=30:d=20 "
                                   "-f lavfi -i sine=f=440:d=20:sample_rate=48000 -f lavfi -i sine=f=660:d=20:sample_rate=48000 "
                                   "-map 0 -map 1 -map 2 -c:v libx264 -g 30 -bf 2 -c:a aac ";
        const std::string options[] = {"", "-movflags empty_moov+default_base_moof -frag_duration 1000000 "};
        for (std::size_t i = 0; i < files_->size(); ++i)
            ASSERT_EQ(std::system((source + options[i] + (*files_)[i].string()).c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        delete files_;
        delete folder_;
    }

    static inline test::TempDir* folder_ = nullptr;
    static inline std::vector<std::filesystem::path>* files_ = nullptr;
};

TEST_F(SharedInputTest, EachFeedGetsThePacketsAnOpeningOfItsOwnWouldGive)
{
    for (const std::filesystem::path& file : *files_) {
        for (const Reading& reading : readings()) {
            SCOPED_TRACE(file.filename().string() + ", " + reading.name);
            const auto own = run(file, reading, false);
            const auto shared = run(file, reading, true);
            for (int f = 0; f < 3; ++f) {
                SCOPED_TRACE("stream " + std::to_string(f));
                EXPECT_GT(own[f].size(), 10u);
                ASSERT_EQ(shared[f].size(), own[f].size());
                for (std::size_t i = 0; i < own[f].size(); ++i)
                    ASSERT_TRUE(shared[f][i] == own[f][i]) << "packet " << i << ": dts " << shared[f][i].dts
                                                           << " against " << own[f][i].dts;
            }
        }
    }
}

TEST_F(SharedInputTest, RefusesAStreamTheMovieHasNotAndAFileThatIsMissing)
{
    auto input = SharedInput::open(files_->front());
    ASSERT_TRUE(input);
    EXPECT_FALSE((*input)->feed(3));
    EXPECT_FALSE((*input)->feed(-1));
    auto missing = SharedInput::open(folder_->path() / "missing.mov");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("\"missing.mov\" does not exist"), std::string::npos)
        << missing.error().message;
}

// Starting over opens the file anew: a file replaced by another meanwhile is refused with a
// sentence, and the feeds read on from the opening they had.
TEST_F(SharedInputTest, StartingOverOnAFileReplacedMeanwhileFailsAndReadingGoesOn)
{
    const auto file = folder_->path() / "replaced.mov";
    std::filesystem::copy_file(files_->front(), file, std::filesystem::copy_options::overwrite_existing);
    auto input = SharedInput::open(file);
    ASSERT_TRUE(input);
    auto pictures = (*input)->feed(0);
    auto sound = (*input)->feed(1);
    ASSERT_TRUE(pictures && sound);
    AVPacket* packet = av_packet_alloc();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ((*pictures)->next(packet), 0);
        av_packet_unref(packet);
    }
    // Pictures only now, where the sound track was.
    const std::string replace = "ffmpeg -v quiet -y -f lavfi -i testsrc2=s=64x48:r=30:d=1 -c:v libx264 -f mov "
                                + file.string() + ".new && mv " + file.string() + ".new " + file.string();
    ASSERT_EQ(std::system(replace.c_str()), 0);
    auto again = (*sound)->restart();
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().message.find("\"replaced.mov\" has changed while it was read"), std::string::npos)
        << again.error().message;
    int pictureCount = 20;
    while ((*pictures)->next(packet) == 0) {
        ++pictureCount;
        av_packet_unref(packet);
    }
    EXPECT_EQ(pictureCount, 600); // twenty seconds at 30 a second, all from the first file
    av_packet_free(&packet);
}

} // namespace
} // namespace qc::movie
