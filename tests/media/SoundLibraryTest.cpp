/*
 * Stores chosen sound files in a library folder with a subfolder for a kind of sound, and checks
 * how they are numbered, refused, decoded, combined with built-in sounds and previewed. Test
 * sounds are made by running the ffmpeg command, which must be on the path. store() and reset()
 * change the folder, reload() picks up changes made by hand, and decodedSounds() turns the files
 * into samples at 48000 a second. Every test works in its own temporary folder.
 */
#include "media/sounds/CustomSounds.h"
#include "media/sounds/SoundLibrary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace qc::media {
namespace {

using SoundEffects::Kind;

// A sound file made by FFmpeg from an expression of t.
std::filesystem::path makeSound(const std::filesystem::path& file, const std::string& expression, double seconds)
{
    std::filesystem::create_directories(file.parent_path());
    // The single quotes keep commas in the expression from being read as separators between
    // filters. The file name's extension decides the format FFmpeg writes.
    const std::string command = "ffmpeg -v quiet -y -f lavfi -i \"aevalsrc='" + expression + "':s=44100:d="
                                + std::to_string(seconds) + "\" \"" + file.string() + "\"";
    // A failure is recorded but the path is returned all the same, so later checks on the file may
    // fail too.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

std::filesystem::path tone(const std::filesystem::path& file, double seconds = 0.3)
{
    // The tone starts at once, so trimming leading silence hardly shortens it and lengths can be
    // predicted from the seconds.
    return makeSound(file, "0.5*sin(2*PI*1000*t)", seconds);
}

std::vector<std::string> names(const SoundLibrary& library, Kind kind)
{
    std::vector<std::string> out;
    // Held in a local so that the iterator found below stays valid while the names are copied.
    const auto files = library.files();
    if (auto found = files.find(kind); found != files.end())
        for (const auto& f : found->second)
            out.push_back(f.filename().string());
    return out;
}

// Plays nothing; it notes the path and takes the size during the call, because a later preview
// removes the file.
class RecordingPlayer : public SoundPreviewPlayer {
public:
    void play(const std::filesystem::path& wav) override
    {
        played = wav;
        size = std::filesystem::file_size(wav);
    }
    std::filesystem::path played;
    std::uintmax_t size = 0;
};

TEST(SoundLibraryTest, StoringNumbersTheCopiesAndReplacingOrResettingStartsAfresh)
{
    test::TempDir dir;
    const auto a = tone(dir / "chosen" / "a.wav"), b = tone(dir / "chosen" / "b.mp3");
    SoundLibrary library(dir / "Sounds", std::nullopt);
    EXPECT_EQ(library.version(), 1);
    EXPECT_TRUE(library.files().empty());

    // Without replacing, the second round continues the numbering at 03 instead of overwriting the
    // first two copies.
    for (int round = 0; round < 2; ++round) {
        auto stored = library.store(Kind::key, {a, b}, false);
        ASSERT_TRUE(stored) << stored.error();
        EXPECT_TRUE(stored->empty());
    }
    EXPECT_EQ(names(library, Kind::key), (std::vector<std::string>{"01-a.wav", "02-b.mp3", "03-a.wav", "04-b.mp3"}));
    // The version rises once for a store, not once for a file: two rounds of two files take it
    // from 1 to 3.
    EXPECT_EQ(library.version(), 3);
    library.reload(); // nothing changed on disk
    EXPECT_EQ(library.version(), 3);

    ASSERT_TRUE(library.store(Kind::key, {b, a}, true));
    // Replacing drops the four old copies, starts again at 01 and follows the order given, here b
    // before a.
    EXPECT_EQ(names(library, Kind::key), (std::vector<std::string>{"01-b.mp3", "02-a.wav"}));

    // A second library over the same folder sees the same files.
    EXPECT_EQ(SoundLibrary(dir / "Sounds", std::nullopt).files(), library.files());

    library.reset(Kind::key);
    EXPECT_TRUE(library.files().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "Sounds" / "key"));
}

TEST(SoundLibraryTest, AFileThatCannotBeDecodedIsRefusedWithItsReasonAndNothingChanges)
{
    test::TempDir dir;
    const auto damaged = dir / "chosen" / "broken.wav";
    std::filesystem::create_directories(damaged.parent_path());
    std::ofstream(damaged) << "RIFF this is not really a sound file";
    const auto good = tone(dir / "chosen" / "good.wav");
    SoundLibrary library(dir / "Sounds", std::nullopt);

    auto onlyBad = library.store(Kind::click, {damaged}, false);
    // Refused files don't make the store itself fail: the call succeeds and returns them as a
    // list, so callers must look at that list.
    ASSERT_TRUE(onlyBad);
    ASSERT_EQ(onlyBad->size(), 1u);
    EXPECT_EQ((*onlyBad)[0].name, "broken.wav");
    EXPECT_TRUE((*onlyBad)[0].reason.starts_with("The sound file \"broken.wav\" is damaged")) << (*onlyBad)[0].reason;
    EXPECT_EQ(SoundLibrary::rejectedSentence(*onlyBad), "Couldn't read: broken.wav");
    EXPECT_FALSE(std::filesystem::exists(dir / "Sounds"));
    EXPECT_EQ(library.version(), 1);

    auto mixed = library.store(Kind::click, {damaged, good}, false);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->size(), 1u);
    // Numbers go to accepted files only: good.wav is second in the request but becomes 01.
    EXPECT_EQ(names(library, Kind::click), std::vector<std::string>{"01-good.wav"});

    // A damaged file put into the folder by hand is left out of the mix, not played.
    std::filesystem::copy_file(damaged, dir / "Sounds" / "click" / "02-broken.wav");
    library.reload();
    const auto variants = library.decodedSounds(SoundEffects::Style::synthetic);
    ASSERT_EQ(variants.size(), 1u);
    // The folder now holds two files, but one variant comes out, as the damaged one can't be
    // decoded.
    EXPECT_EQ(variants.at(Kind::click).size(), 1u);

    const auto missing = decodeCustomSound(dir / "nothing.wav", 1.5);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "The sound file \"nothing.wav\" does not exist or is not a file.");
}

TEST(SoundLibraryTest, FoldersListOnlySoundFilesInNameOrder)
{
    test::TempDir dir;
    const auto folder = dir / "Sounds" / "space";
    std::filesystem::create_directories(folder);
    // The extension is matched whatever its case, so Tap.WAV counts while the .ogg and .txt files
    // don't. Each file holds just "x", which shows that listing doesn't decode. Names sort as
    // text, digits before letters.
    for (const char* name : {"10-z.wav", "02-a.wav", "Tap.WAV", "tap.ogg", "notes.txt"})
        std::ofstream(folder / name) << "x";
    SoundLibrary library(dir / "Sounds", std::nullopt);
    EXPECT_EQ(names(library, Kind::space), (std::vector<std::string>{"02-a.wav", "10-z.wav", "Tap.WAV"}));
}

TEST(SoundLibraryTest, DecodingTrimsLeadingSilenceHonoursTheLengthLimitAndNoticesChangedFiles)
{
    test::TempDir dir;
    const auto late = makeSound(dir / "late.wav", "if(gt(t,0.5),0.5*sin(2*PI*1000*t),0)", 1.0);
    auto trimmed = decodeCustomSound(late, 1.5);
    ASSERT_TRUE(trimmed) << trimmed.error();
    // 0.5 s of sound, starting 96 samples (2 ms) before the first loud one.
    EXPECT_NEAR(double(trimmed->size()), 24000 + 96, 60);
    // Sample 50 lies within the 96 samples kept ahead of the tone, so it must still be quiet.
    EXPECT_LT(std::abs((*trimmed)[50]), 0.01f);
    EXPECT_EQ(trimmed->back(), 0.0f); // faded out

    const auto stroke = tone(dir / "stroke.m4a", 20);
    auto asHighlight = decodeCustomSound(stroke, SoundLibrary::kLongestStroke);
    auto asKey = decodeCustomSound(stroke, SoundLibrary::kLongestSound);
    ASSERT_TRUE(asHighlight && asKey);
    // The 20 s tone is longer than both limits: as a highlight it is cut to exactly 12 s, as a key
    // to at most 72000 samples, which is 1.5 s.
    EXPECT_EQ(asHighlight->size(), 12u * 48000u);
    EXPECT_LE(asKey->size(), 72000u);
    EXPECT_GE(asKey->size(), 71000u);

    // The same file rewritten (a new modification time) decodes anew.
    const auto changing = tone(dir / "changing.wav", 0.3);
    const auto before = decodeCustomSound(changing, 1.5);
    tone(changing, 0.6);
    // Pushes the time 5 s on, since two writes in quick succession could otherwise carry the same
    // time on a file system with coarse stamps.
    std::filesystem::last_write_time(changing, std::filesystem::last_write_time(changing) + std::chrono::seconds(5));
    const auto after = decodeCustomSound(changing, 1.5);
    ASSERT_TRUE(before && after);
    // 0.3 s more sound is about 14400 samples, so a margin of 10000 can't be met by the old
    // decoded sound.
    EXPECT_GT(after->size(), before->size() + 10000);
}

TEST(SoundLibraryTest, TheStyleDecidesWhetherBuiltInSoundsTakePart)
{
    test::TempDir dir;
    tone(dir / "Builtin" / "key" / "k.wav");
    tone(dir / "Builtin" / "click" / "c.wav");
    SoundLibrary library(dir / "Sounds", dir / "Builtin");
    // The user's key lasts 0.2 s and the built-in one 0.3 s, so the decoded length, about 9600 or
    // 14400 samples, tells which was taken.
    ASSERT_TRUE(library.store(Kind::key, {tone(dir / "mine.wav", 0.2)}, false));

    const auto recorded = library.decodedSounds(SoundEffects::Style::recorded);
    ASSERT_EQ(recorded.size(), 2u); // the user's key replaces the built-in one; the built-in click stays
    EXPECT_NEAR(double(recorded.at(Kind::key)[0].size()), 0.2 * 48000, 200);
    const auto synthetic = library.decodedSounds(SoundEffects::Style::synthetic);
    // This style leaves out the built-in click, while the user's own key remains.
    ASSERT_EQ(synthetic.size(), 1u);
    EXPECT_EQ(synthetic.count(Kind::key), 1u);

    // A preview renders one sound into its own short file and hands it to the player.
    RecordingPlayer player;
    library.preview(Kind::key, SoundEffects::Style::synthetic, player);
    ASSERT_TRUE(std::filesystem::exists(player.played));
    // 9600 samples of sound and 2400 more for 0.05 s, plus one, make 12001 frames. The check below
    // takes 44 bytes of WAV header off the size and counts two bytes a frame.
    const std::size_t frames = static_cast<std::size_t>((0.2 * 48000 + 0.05 * 48000)) + 1;
    EXPECT_NEAR(double(player.size - 44) / 2, double(frames), 300);
    RecordingPlayer synthesized;
    library.preview(Kind::space, SoundEffects::Style::synthetic, synthesized); // no file: synthesized
    EXPECT_FALSE(std::filesystem::exists(player.played)); // the earlier preview's file is gone
    ASSERT_TRUE(std::filesystem::exists(synthesized.played));
}

} // namespace
} // namespace qc::media
