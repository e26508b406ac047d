// The sounds page over a sound library in a temporary folder, with a real WAV file and one
// that is not a sound.

#include "SettingsHome.h"
#include "support/EventLoop.h"

#include "media/sounds/SoundLibrary.h"
#include "settingsui/SoundsPage.h"

#include <QAbstractButton>
#include <QProcess>

#include <cstdint>
#include <memory>
#include <gtest/gtest.h>

namespace qc::test {
namespace {

namespace fs = std::filesystem;
using SoundEffects::Kind;

// A tenth of a second of a 48 kHz mono 16-bit tone.
void writeWav(const fs::path& file)
{
    // 4800 frames at 48000 per second last 0.1 s. At two bytes a frame that is 9600 bytes of
    // samples, in a file of 9644 bytes with its 44-byte header.
    const std::uint32_t frames = 4800;
    std::string data;
    // Appends the low bytes of a value, lowest first, as WAV numbers are little-endian whatever
    // the machine: put(48000, 4) gives 80 BB 00 00.
    auto put = [&data](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            data.push_back(char((value >> (8 * i)) & 0xff));
    };
    data += "RIFF";
    // The RIFF size leaves out the eight bytes up to its own end: 36 bytes of remaining header and
    // 9600 of samples, so 9636.
    put(36 + frames * 2, 4);
    data += "WAVEfmt ";
    // A 16-byte format block: PCM, one channel, 48000 frames a second, 96000 bytes a second, 2
    // bytes a frame, 16 bits a sample. The byte rate must stay rate times frame size, so change
    // these together.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(48000, 4);
    put(96000, 4);
    put(2, 2);
    put(16, 2);
    data += "data";
    put(frames * 2, 4);
    // A square wave: 24 frames up and 24 down make 48 a period, so 1000 Hz. The cast through 16
    // bits keeps the sign in two's complement, so -8000 is written as 0xE0C0.
    for (std::uint32_t i = 0; i < frames; ++i)
        put(std::uint32_t(std::uint16_t(std::int16_t((i % 48) < 24 ? 8000 : -8000))), 2);
    writeFile(file, data);
}

TEST(SoundsPage, StoresChosenFilesAndNamesTheUnreadableOnes)
{
    TempDir temp;
    media::SoundLibrary library(temp / "Sounds", std::nullopt);
    settingsui::SoundsPage page(library);
    // No recorded set comes with this library: the page says what plays instead.
    EXPECT_EQ(page.status(Kind::key), "Synthesized");
    writeWav(temp / "Clack.wav");
    writeWav(temp / "Tock.wav");
    // Has the extension of a sound but not the content, so only reading the file can tell it apart
    // from the other two.
    writeFile(temp / "notes.wav", "not a sound");

    // One good and one bad file in the same choice: the good one is stored all the same, and the
    // message names the bad one by file name, without its folder.
    page.store(Kind::key, {temp / "Clack.wav", temp / "notes.wav"}, false);
    EXPECT_EQ(page.status(Kind::key), "Clack.wav") << "shown without its running number";
    ASSERT_TRUE(page.message());
    EXPECT_EQ(page.message()->toStdString(), "Couldn't read: notes.wav");

    // Only unreadable files: "Choose…" keeps what the kind has.
    page.store(Kind::key, {temp / "notes.wav"}, false);
    EXPECT_EQ(page.status(Kind::key), "Clack.wav");

    // With true as the last argument the files join those already stored, so Clack.wav and
    // Tock.wav make two. With false they take their place.
    page.store(Kind::key, {temp / "Tock.wav"}, true);
    EXPECT_EQ(page.status(Kind::key), "2 files");
    EXPECT_FALSE(page.message()) << "a choice that stored everything clears the line";
    EXPECT_EQ(page.status(Kind::space), "Synthesized");

    // The button is reached by its accessible name, so renaming it for screen readers breaks this
    // lookup. The pointer then stays null and the assertion below ends the test before it is used.
    QAbstractButton* reset = nullptr;
    for (auto* button : page.findChildren<QAbstractButton*>())
        if (button->accessibleName() == "Reset Key")
            reset = button;
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_EQ(page.status(Kind::key), "Synthesized");
}

TEST(SoundsPage, ChoosingTheKindsOwnFilesKeepsThemAndBuiltInSoundsAreNamedSo)
{
    TempDir temp;
    // Bundled sounds lie in one folder for each kind. Only the key kind gets one here, so key
    // reads as built-in while click falls back to the synthesized sound.
    writeWav(temp / "bundled" / "key" / "k1.wav");
    media::SoundLibrary library(temp / "Sounds", temp / "bundled");
    settingsui::SoundsPage page(library);
    EXPECT_EQ(page.status(Kind::key), "Built-in");
    EXPECT_EQ(page.status(Kind::click), "Synthesized");

    writeWav(temp / "Clack.wav");
    writeWav(temp / "Tock.wav");
    page.store(Kind::key, {temp / "Clack.wav", temp / "Tock.wav"}, false);
    ASSERT_EQ(page.status(Kind::key), "2 files");
    // "Choose…" picked from the kind's own folder: the files are copied, not lost.
    const auto own = library.files().at(Kind::key);
    // The sources now lie in the folder being replaced. A store that emptied the folder first
    // would have nothing left to copy.
    page.store(Kind::key, own, false);
    EXPECT_FALSE(page.message());
    const auto kept = library.files();
    ASSERT_TRUE(kept.count(Kind::key)) << "the chosen files were deleted before they were copied";
    ASSERT_EQ(kept.at(Kind::key).size(), 2u);
    // Each source is 9644 bytes, so the limit of 1000 catches a copy that is there by name but
    // empty or cut short.
    for (const auto& file : kept.at(Kind::key))
        EXPECT_GT(fs::file_size(file), 1000u) << file;
    EXPECT_FALSE(fs::exists(temp / "Sounds" / ".key-replaced")) << "the replaced files' folder stays behind";
}

// The sound server's playback streams, one line each.
std::string sinkInputs()
{
    // Blocks for up to five seconds. If pactl can't be started the text is empty each time, so the
    // playback test sees no change and fails.
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    return pactl.readAllStandardOutput().toStdString();
}

TEST(SoundsPage, PlaySoundsTheKindOnTheSpeaker)
{
    TempDir temp;
    media::SoundLibrary library(temp / "Sounds", std::nullopt);
    // Held by pointer so that the test can destroy the page while the library it refers to is
    // still alive.
    auto page = std::make_unique<settingsui::SoundsPage>(library);
    QAbstractButton* play = nullptr;
    for (auto* button : page->findChildren<QAbstractButton*>())
        if (button->accessibleName() == "Play Space bar")
            play = button;
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isEnabled());
    // Taken before the click, as both waits below compare with it: first for a list that differs,
    // then for the same list again.
    const std::string before = sinkInputs();

    play->click();
    EXPECT_TRUE(waitUntil([&] { return sinkInputs() != before; }, 60)) << "a playback stream opens on the sound server";

    page.reset();
    EXPECT_TRUE(waitUntil([&] { return sinkInputs() == before; }, 60)) << "closing the page closes its stream";
}

TEST(SoundsPage, StoredNamesLoseOnlyATwoDigitNumber)
{
    // Two digits and a hyphen are dropped from the front. Three digits stay, as does "ab-", which
    // has its hyphen in the right place but no digits before it.
    for (const auto& [file, shown] : std::vector<std::pair<const char*, const char*>>{
             {"03-Clack.wav", "Clack.wav"}, {"100-Clack.wav", "100-Clack.wav"}, {"ab-", "ab-"}, {"tap.wav", "tap.wav"}})
        EXPECT_EQ(settingsui::storedSoundName(file).toStdString(), shown) << file;
}

} // namespace
} // namespace qc::test
