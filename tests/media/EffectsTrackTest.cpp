/*
 * Turns timed key, click and marker events into WAV files with render and checks the result down
 * to single samples. Events and custom variants go through rendered, which unwraps the path, and
 * come back through bytesOf or samplesOf. An event at t seconds starts at sample t × 48,000, and
 * the fixed offsets in the checks follow from that. The last two tests turn from sound to file
 * lifetime: EffectsFile objects that take their files and the scratch folder with them, and
 * cleanUpOldFiles, which decides by the process number in a file's name, by age and by owner.
 */
#include "media/effects/EffectsFile.h"
#include "media/effects/EffectsTrack.h"
#include "media/effects/Synthesis.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace qc::SoundEffects {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison with real contents fails
// instead of throwing.
std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The 16-bit samples after the 44-byte header.
std::vector<std::int16_t> samplesOf(const std::filesystem::path& file)
{
    const std::string bytes = bytesOf(file);
    // For one second of sound the file has 96,046 bytes, and (96,046 - 44) / 2 gives 48,001
    // samples. The file must hold at least the header, as the subtraction is unsigned.
    std::vector<std::int16_t> out((bytes.size() - 44) / 2);
    // WAV samples are little-endian and are copied as they lie, so this holds on little-endian
    // machines.
    std::memcpy(out.data(), bytes.data() + 44, out.size() * 2);
    return out;
}

// The result of render has two layers: the outer one fails with a sentence, the inner one is empty
// when there was nothing to render. Both must be filled here. The checks are EXPECT, as ASSERT
// cannot leave a function that returns a value; after a failure the path is empty.
std::filesystem::path rendered(const std::vector<Event>& events, double duration, const Variants& custom,
                               const std::filesystem::path& folder)
{
    auto file = render(events, duration, custom, folder);
    EXPECT_TRUE(file) << (file ? "" : file.error());
    EXPECT_TRUE(file && *file);
    return file && *file ? **file : std::filesystem::path();
}

TEST(EffectsTrackTest, SynthesizedKeysAndClicksHaveTheirLengthAndEndInSilence)
{
    struct Case {
        Kind kind;
        std::size_t samples;
    };
    for (const Case c : {Case{Kind::key, 436}, Case{Kind::click, 3148}, Case{Kind::mouseUp, 268}}) {
        SCOPED_TRACE(std::string(rawValue(c.kind)));
        // A new generator for each kind keeps one case's draws from shifting the next one's, so
        // the cases can be reordered.
        SeededRandom rng;
        const std::vector<float> sound = synthesize(c.kind, std::nullopt, rng);
        ASSERT_EQ(sound.size(), c.samples);
        EXPECT_EQ(sound.back(), 0.0f);
        EXPECT_EQ(sound.front(), 0.0f); // the raised-cosine onset starts at nothing
        const float peak = *std::max_element(sound.begin(), sound.end());
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, 1.0f);
    }
    // Another generator state gives another pitch and level.
    SeededRandom a, b(7);
    // Two separate generators are needed: with one shared between the calls, the result would hang
    // on the order in which the arguments are evaluated, which C++ leaves open.
    EXPECT_NE(synthesize(Kind::key, std::nullopt, a), synthesize(Kind::key, std::nullopt, b));
}

TEST(EffectsTrackTest, TheSameEventsRenderTheSameSamplesAndAnyChangeChangesThem)
{
    test::TempDir dir;
    const std::vector<Event> events{{0.1, Kind::key, {}, {}},       {0.3, Kind::space, {}, {}},
                                    {0.5, Kind::click, {}, {}},     {0.9, Kind::returnKey, {}, {}},
                                    {1.2, Kind::highlight, 0.4, {}}, {1.25, Kind::backspace, {}, {}}};
    const auto first = rendered(events, 2.0, {}, dir.path());
    const auto second = rendered(events, 2.0, {}, dir.path());
    // Stops the test if the names match, since comparing a file with itself below would prove
    // nothing.
    ASSERT_NE(first, second); // a fresh file each time
    EXPECT_TRUE(first.filename().string().starts_with("quellcast-sfx-" + std::to_string(::getpid()) + "-"));
    EXPECT_EQ(first.extension(), ".wav");
    // The rhythm of the keys is the user's alone.
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string a = bytesOf(first);
    EXPECT_EQ(a, bytesOf(second));
    // 2.0 s × 48,000 + 1 makes 96,001 frames, so the file has 44 + 192,002 = 192,046 bytes.
    ASSERT_EQ(a.size(), 44u + 2u * 96001u); // n + 1 frames of 16 bits
    EXPECT_EQ(a.substr(0, 4), "RIFF");

    std::vector<Event> moved = events;
    moved[2].time = 0.51;
    EXPECT_NE(a, bytesOf(rendered(moved, 2.0, {}, dir.path())));
    std::vector<Event> other = events;
    other[0].kind = Kind::backspace;
    const auto changed = samplesOf(rendered(other, 2.0, {}, dir.path()));
    const auto original = samplesOf(first);
    // The changed event at 0.1 s starts at sample 4,800, and the next one at 0.3 s only at 14,400.
    // Comparing these 800 samples alone shows that the sound itself changed, not something later
    // in the file.
    EXPECT_NE(std::vector(changed.begin() + 4800, changed.begin() + 5600),
              std::vector(original.begin() + 4800, original.begin() + 5600));
}

TEST(EffectsTrackTest, SoundsAreLimitedSoftlyAndCutAtTheEnd)
{
    test::TempDir dir;
    // Two full-scale sounds at once sum to about 2 and come out near tanh(2).
    const Variants loud{{Kind::key, {std::vector<float>(480, 1.0f)}}};
    const auto samples = samplesOf(rendered({{0.1, Kind::key, {}, {}}, {0.1, Kind::key, {}, {}}}, 1.0, loud, dir.path()));
    ASSERT_EQ(samples.size(), 48001u);
    const int peak = *std::max_element(samples.begin(), samples.end());
    // Each sound is played at a gain from 0.9 to 1.05, so two together reach 1.8 to 2.1. That
    // bounds the peak to about 31,024 to 31,799; plain clipping would give 32,767 and fail the
    // upper check.
    EXPECT_GT(peak, std::lround(std::tanh(1.8) * 32767));
    EXPECT_LE(peak, std::lround(std::tanh(2.1) * 32767));
    // The last sample before 0.1 s is still silent, so the sound does not start early.
    EXPECT_EQ(samples[4799], 0);

    // A sound 5 ms before the end is cut off; one at the end adds nothing.
    const auto late = samplesOf(rendered({{0.995, Kind::key, {}, {}}, {1.0, Kind::click, {}, {}}}, 1.0, loud, dir.path()));
    // The key starts at 0.995 × 48,000 = 47,760, which leaves 48,001 - 47,760 = 241 of its 480
    // samples.
    ASSERT_EQ(late.size(), 48001u);
    EXPECT_NE(late[47999], 0);
    // Only the first 241 samples of the key fit; the click's first sample is its silent onset.
    EXPECT_EQ(std::count(late.begin(), late.end(), 0), 48001 - 241);
}

TEST(EffectsTrackTest, RecordedVariantsReplaceOnlyTheirOwnKind)
{
    test::TempDir dir;
    const Variants custom{{Kind::key, {std::vector<float>(100, 0.5f), std::vector<float>(100, 0.25f)}}};
    const auto samples =
        samplesOf(rendered({{0.1, Kind::key, {}, {}}, {0.2, Kind::key, {}, {}}, {0.3, Kind::click, {}, {}}}, 1.0, custom,
                           dir.path()));
    for (std::size_t at : {4800u, 9600u}) {
        // One of the two variants, at a gain between 0.9 and 1.05, through the limiter.
        const double level = samples[at + 50] / 32767.0;
        // 0.5 × 0.9 = 0.45 and 0.5 × 1.05 = 0.525 bound the first variant, 0.225 and 0.2625 the
        // second. The two bands do not overlap, so a level between them fails. The 1e-3 leaves
        // room for rounding to 16 bits.
        const bool half = level >= std::tanh(0.45) - 1e-3 && level <= std::tanh(0.525) + 1e-3;
        const bool quarter = level >= std::tanh(0.225) - 1e-3 && level <= std::tanh(0.2625) + 1e-3;
        EXPECT_TRUE(half || quarter) << level;
        // The variants are 100 samples long, so the first sample after them must be silent: no
        // synthesized key sounds underneath.
        EXPECT_EQ(samples[at + 100], 0);
    }
    // The click is synthesized: it rings on past 100 samples.
    EXPECT_NE(std::count_if(samples.begin() + 14400 + 100, samples.begin() + 14400 + 3000, [](auto s) { return s != 0; }), 0);
}

TEST(EffectsTrackTest, NothingToRenderGivesNoFileAndAnAbsurdLengthASentence)
{
    test::TempDir dir;
    // Nothing to render counts as success with an empty inner value, not as an error.
    auto none = render({}, 10, {}, dir.path());
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    auto zero = render({{0.1, Kind::key, {}, {}}}, 0, {}, dir.path());
    ASSERT_TRUE(zero);
    EXPECT_FALSE(*zero);
    // 13 hours is just an ordinary length over the limit; 1e300 and infinity have no integer
    // sample count at all, yet must end in the same sentence.
    for (double duration : std::initializer_list<double>{13 * 3600.0, 1e300, INFINITY}) {
        auto huge = render({{0.1, Kind::key, {}, {}}}, duration, {}, dir.path());
        ASSERT_FALSE(huge);
        EXPECT_EQ(huge.error(), "The video is longer than 12 hours, too long for added key, click and marker sounds. "
                                "Turn those sounds off, or cut the video shorter.");
    }
    // Checked before the next call, so it covers the empty renders and the refused lengths
    // together.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    auto unwritable = render({{0.1, Kind::key, {}, {}}}, 1, {}, dir.path() / "missing");
    ASSERT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.error().starts_with("The sound effects could not be written to ")) << unwritable.error();
}

TEST(EffectsTrackTest, APackagesScratchFolderLeavesWithTheLastEffectsFile)
{
    test::TempDir dir;
    const auto scratch = dir / "Take.quellcast" / ".tmp";
    std::filesystem::create_directories(scratch);
    auto first = std::make_unique<EffectsFile>(rendered({{0.1, Kind::key, {}, {}}}, 1, {}, scratch));
    // The folder was taken away by the last file of a playback that went meanwhile.
    std::filesystem::remove_all(scratch);
    // The scratch folder does not exist at this point, yet the render has to succeed, unlike the
    // one into a plain missing folder in the test before.
    auto second = std::make_unique<EffectsFile>(rendered({{0.2, Kind::click, {}, {}}}, 1, {}, scratch));
    EXPECT_TRUE(std::filesystem::exists(second->path()));
    second.reset();
    // This object's file went with the folder earlier, so its destructor has to cope with a path
    // that is no longer there.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(scratch));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Take.quellcast"));
}

TEST(EffectsTrackTest, CleanUpRemovesOnlyFilesNoRunningCopyOwns)
{
    test::TempDir dir;
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Reaping the child frees its number. Until then it would remain as a zombie, which still
    // counts as an existing process.
    waitpid(ended, nullptr, 0);
    const std::string self = std::to_string(::getpid());
    auto make = [&](const std::string& name, bool old = false) {
        const auto file = dir.path() / name;
        // The temporary stream closes at the end of this statement. The write is thus finished
        // before the time is set back, and cannot renew it.
        std::ofstream(file) << "x";
        if (old)
            std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(25));
        return file;
    };
    const auto kept = make("quellcast-sfx-" + self + "-kept.wav");
    make("quellcast-sfx-" + self + "-older.wav");
    make("quellcast-sfx-" + std::to_string(ended) + "-ended.wav");
    make("quellcast-sfx-1-running.wav"); // process 1 always runs
    make("quellcast-sfx-nonumber.wav");
    make("quellcast-sfx-0-group.wav"); // 0 and below name no process: aged like a name without one
    make("quellcast-sfx--5-negative.wav", true);
    make("quellcast-sfx-x-old.wav", true);
    make("other-" + self + ".wav");
    // Another user's file in a shared folder is never ours to delete, whatever its name says.
    const bool asRoot = ::geteuid() == 0;
    // Only root may give a file to another user, so this case is left out of ordinary runs.
    if (asRoot)
        ASSERT_EQ(::chown(make("quellcast-sfx-" + self + "-foreign.wav").c_str(), 65534, 65534), 0);
    auto remaining = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    // A playback build keeps this process's files: each goes with its own playback.
    cleanUpOldFiles(std::nullopt, dir.path(), false);
    EXPECT_EQ(remaining().count("quellcast-sfx-" + self + "-older.wav"), 1u);
    EXPECT_EQ(remaining().count("quellcast-sfx-" + std::to_string(ended) + "-ended.wav"), 0u);
    // Without the third argument this process's own files go too, except the one passed in: the
    // older one leaves and the kept one stays.
    cleanUpOldFiles(kept, dir.path());
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    // Erasing the name both proves that the file survived and lets one expected set serve runs
    // with and without root.
    if (asRoot)
        EXPECT_EQ(left.erase("quellcast-sfx-" + self + "-foreign.wav"), 1u);
    EXPECT_EQ(left, (std::set<std::string>{"quellcast-sfx-" + self + "-kept.wav", "quellcast-sfx-1-running.wav",
                                           "quellcast-sfx-nonumber.wav", "quellcast-sfx-0-group.wav",
                                           "other-" + self + ".wav"}));
    cleanUpOldFiles(std::nullopt, dir.path() / "missing"); // an unreadable folder does nothing
}

} // namespace
} // namespace qc::SoundEffects
