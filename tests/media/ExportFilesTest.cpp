// The files an export writes, as another user of the machine meets them: the unfinished movie
// is the user's alone under a name no one could guess, nothing planted beside the target is
// written through, and the finished movie is as shareable as the user's umask makes new files.
#include "media/export/Exporter.h"
#include "media/support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace qc::media {
namespace {

class ExportFilesTest : public test::RecordingFixture {};

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ExportFilesTest, ThePartialIsPrivateAndUnguessableAndTheMovieFollowsTheUmask)
{
    const struct {
        ExportFormat format;
        mode_t umask;
    } cases[] = {{ExportFormat::h264, 022}, {ExportFormat::gif, 077}, {ExportFormat::proRes, 002}};
    const PlaybackBuilder builder(snapshot(plainEdits()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.format)) + " with umask " + std::to_string(c.umask));
        test::TempDir out;
        const auto target = out / ("Demo." + std::string(fileExtension(c.format)));
        // What another user could have planted: a link at the name the unfinished movie used to
        // have, to a file of the user's elsewhere.
        const auto mine = out / "mine.txt";
        std::ofstream(mine) << "the user's own file";
        std::filesystem::create_symlink(mine, out / (".Demo.partial." + std::string(fileExtension(c.format))));

        const mode_t before = ::umask(c.umask);
        ExportControl control;
        std::vector<std::filesystem::path> partials;
        mode_t partialMode = 0;
        control.onProgress = [&](double fraction) {
            if (fraction > 0 && partials.empty()) {
                partials = partialFilesOf(target);
                if (!partials.empty())
                    partialMode = modeOf(partials.front());
            }
        };
        const ExportOutcome outcome = exportRecording(builder, {target, c.format, std::nullopt}, control);
        ::umask(before);
        ASSERT_TRUE(outcome.succeeded()) << outcome.status();

        ASSERT_EQ(partials.size(), 1u);
        const std::string name = partials.front().filename().string();
        EXPECT_TRUE(name.starts_with(".Demo.partial-")) << name;
        EXPECT_EQ(name.size(), std::string(".Demo.partial-").size() + 6 + target.extension().string().size()) << name;
        EXPECT_TRUE(S_ISREG(partialMode)) << name;
        EXPECT_EQ(partialMode & 07777, 0600u) << name;

        EXPECT_TRUE(S_ISREG(modeOf(target)));
        EXPECT_EQ(modeOf(target) & 07777, 0666 & ~c.umask);
        EXPECT_GT(std::filesystem::file_size(target), 1000u);
        EXPECT_TRUE(partialFilesOf(target).empty());
        EXPECT_EQ(contents(mine), "the user's own file");
    }
}

TEST_F(ExportFilesTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    test::TempDir out;
    const auto mine = out / "mine.txt";
    std::ofstream(mine) << "the user's own file";
    const auto target = out / "Demo.mp4";
    std::filesystem::create_symlink(mine, target);
    const PlaybackBuilder builder(snapshot(plainEdits()));
    ExportControl control;
    ASSERT_TRUE(exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control).succeeded());
    EXPECT_TRUE(S_ISREG(modeOf(target)));
    EXPECT_EQ(contents(mine), "the user's own file");
}

} // namespace
} // namespace qc::media
