// The files a transcription writes, as another user of the machine meets them: the narration's
// scratch copy lies in the user's private scratch folder, 0600, under a name no one could guess,
// and the transcript kept in the package is the user's alone.
#include "NarratedPackage.h"

#include "platform/files/PrivateFiles.h"
#include "speech/pipeline/MicAudio.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

namespace qc::speech {
namespace {

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(ScratchFiles, TheNarrationsCopyIsPrivateWhereverTheRuntimeFolderIs)
{
    qc::test::PrivateHome home;
    qc::test::TempDir work;
    auto project = test::narratedPackage(work.path());
    if (!project)
        GTEST_SKIP() << "espeak-ng or ffmpeg could not make the narrated recording";
    auto position = micPosition(*project);
    ASSERT_TRUE(position);
    std::filesystem::create_directories(home / "run");
    ::chmod((home / "run").c_str(), 0700);
    std::filesystem::create_directories(home / "shared");
    ::chmod((home / "shared").c_str(), 01777);
    const struct {
        const char* runtime;
        std::filesystem::path folder;
    } cases[] = {
        {"the user's own", home / "run/quellcast"},
        {"open to everyone", home / "cache/Quellcast/Scratch"},
        {"unset", home / "cache/Quellcast/Scratch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime);
        const std::string runtime = c.runtime == std::string("the user's own") ? (home / "run").string()
            : c.runtime == std::string("open to everyone")                     ? (home / "shared").string()
                                                                               : std::string();
        qc::test::ScopedEnv variable("XDG_RUNTIME_DIR", runtime);
        const mode_t mask = ::umask(0); // even with nothing masked
        auto file = micFile(*project, *position);
        ::umask(mask);
        ASSERT_TRUE(file) << file.error().description();
        EXPECT_EQ(file->parent_path(), c.folder);
        EXPECT_TRUE(std::regex_match(file->filename().string(),
                                     std::regex("quellcast-mic-[0-9A-Fa-f-]{36}\\.wav")))
            << file->filename();
        EXPECT_TRUE(S_ISREG(modeOf(*file)));
        EXPECT_EQ(modeOf(*file) & 07777, 0600u);
        EXPECT_EQ(modeOf(c.folder) & 07777, 0700u);
        EXPECT_GT(std::filesystem::file_size(*file), 100000u);
        std::filesystem::remove(*file);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home / "shared"));
}

} // namespace
} // namespace qc::speech
