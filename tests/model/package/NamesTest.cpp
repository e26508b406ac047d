/*
 * Pins down the text rules for package names and the files inside a package, and the one-shot
 * hand-over of settings for the next take. Names and paths are worked out from strings, so no
 * package has to exist. The last test uses state kept behind static functions of RecordingsFolder
 * and leaves it empty again.
 */
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"

#include <gtest/gtest.h>

using qc::RecordingProject;
using qc::RecordingsFolder;

TEST(RecordingsFolder, CleanName)
{
    // Outer white space, including Unicode spaces, goes first, then one extension in any case, and
    // separators become dashes. Leading dots are dropped without a second trim, so ". spaced"
    // keeps its space. "../../x" becomes "..-..-x" and then "-..-x". Lone bytes such as \xA0 are
    // not taken for spaces.
    struct Case {
        std::string given;
        std::string cleaned;
    } cases[] = {
        {"  My Demo.QUELLCAST\n", "My Demo"},
        {"My Demo.quellcast.quellcast", "My Demo.quellcast"},
        {"a/b:c", "a-b-c"},
        {"...hidden", "hidden"},
        {". spaced", " spaced"},
        {"\u00A0\u3000Démo 日本\u2028", "Démo 日本"},
        {"first\nsecond", "first\nsecond"},
        {".quellcast", ""},
        {"...", ""},
        {" \t\r\n ", ""},
        {"/etc/passwd", "-etc-passwd"},
        {"../../x", "-..-x"},
        {"\xA0name\x85", "\xA0name\x85"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingsFolder::cleanName(c.given), c.cleaned) << c.given;
}

TEST(RecordingProject, DisplayNameAndFileNames)
{
    // Here the extension must be in lower case to be hidden, unlike in cleanName, while a trailing
    // slash makes no difference.
    struct Case {
        const char* folder;
        const char* name;
    } cases[] = {
        {"/r/My Demo.quellcast", "My Demo"},
        {"/r/My Demo.quellcast/", "My Demo"},
        {"/r/Loud.QUELLCAST", "Loud.QUELLCAST"},
        {"/r/plain", "plain"},
        {"/r/a.b.quellcast", "a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingProject{c.folder}.name(), c.name) << c.folder;

    RecordingProject project{"/r/Take.quellcast"};
    EXPECT_EQ(project.cameraURL(), "/r/Take.quellcast/camera.mov");
    EXPECT_EQ(project.url(RecordingProject::DataFile::edits), "/r/Take.quellcast/edits.cast");
    EXPECT_EQ(project.cursorImageURL(12), "/r/Take.quellcast/cursor-12.png");

    std::vector<std::pair<std::string, std::string>> names;
    // The order of dataFiles is checked as well. The old caret name, "carets-visual.json", does
    // not follow the pattern of the others.
    for (auto file : RecordingProject::dataFiles)
        names.emplace_back(RecordingProject::fileName(file), RecordingProject::legacyFileName(file));
    EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{
                         {"edits.cast", "edits.json"}, {"cursor.cast", "cursor.json"},
                         {"transcript.cast", "transcript.json"}, {"carets.cast", "carets-visual.json"},
                         {"face.cast", "face.json"}, {"image.cast", "image.json"}}));

    // The extension is lowered, and eight characters stand between prefix and dot. They differ
    // between calls, so two files with the same extension don't collide.
    std::string audio = RecordingProject::externalAudioFileName("WAV");
    EXPECT_EQ(audio.size(), std::string("external-audio-12345678.wav").size());
    EXPECT_EQ(audio.rfind("external-audio-", 0), 0u);
    EXPECT_EQ(audio.substr(audio.size() - 4), ".wav");
    EXPECT_NE(audio, RecordingProject::externalAudioFileName("wav"));
    std::string noExtension = RecordingProject::externalAudioFileName("");
    EXPECT_EQ(noExtension.substr(noExtension.size() - 4), ".m4a");
}

TEST(RecordingsFolder, NextTakeIsReadOnce)
{
    EXPECT_FALSE(RecordingsFolder::next());
    // next() looks without clearing; takeNext() hands the value over and clears it, so a later
    // take can't inherit the name.
    RecordingsFolder::setNext(qc::NextTake{std::nullopt, std::string("Demo")});
    EXPECT_EQ(RecordingsFolder::next()->name, "Demo");
    auto taken = RecordingsFolder::takeNext();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->name, "Demo");
    EXPECT_FALSE(taken->folder);
    EXPECT_FALSE(RecordingsFolder::next());
    EXPECT_FALSE(RecordingsFolder::takeNext());
}
