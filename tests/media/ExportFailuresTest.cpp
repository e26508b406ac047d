/*
 * Drives exportRecording into cancellation, bad input, extreme layouts, a full disk and a damaged
 * sound track, and checks what the caller is told and what is left on disk. In each test an
 * EditDocument becomes a snapshot, the snapshot a PlaybackBuilder, and the export returns an
 * ExportOutcome whose status is the sentence for the user. An ExportControl carries progress out
 * and cancellation in. The fixture's recording, three seconds long, is only read; tests that need
 * a broken one build or copy it in a temporary folder.
 */
#include "media/export/Exporter.h"
#include "media/support/RecordingFixture.h"
#include "platform/movie/MovieReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qc::media {
namespace {

// Adds two helpers that look at the target folder from outside, so the checks do not rely on what
// the exporter reports about itself.
class ExportFailuresTest : public test::RecordingFixture {
protected:
    // A missing file reads as empty and so never equals the old export's text. On POSIX, text mode
    // changes no bytes, which lets the sound track test read a whole movie with it.
    static std::string contents(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // No hidden partial file in the folder.
    static bool noPartialFiles(const std::filesystem::path& folder)
    {
        // The iterator also lists names that start with a dot, but does not go into subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find(".partial") != std::string::npos)
                return false;
        return true;
    }
};

TEST_F(ExportFailuresTest, CancellingLeavesNoPartialFileAndTheOldTargetAsItWas)
{
    for (ExportFormat format : {ExportFormat::h264, ExportFormat::gif}) {
        SCOPED_TRACE(std::string(rawValue(format)));
        test::TempDir out;
        const auto target = out / ("Demo." + std::string(fileExtension(format)));
        std::ofstream(target) << "the old export";
        const PlaybackBuilder builder(snapshot(plainEdits()));
        ExportControl control;
        std::vector<double> reports;
        // Cancels from inside the export's own callback. A report of 0 is let through, so the
        // export has made some progress when the cancellation comes; later reports may cancel
        // again.
        control.onProgress = [&](double fraction) {
            reports.push_back(fraction);
            if (fraction > 0)
                control.cancel();
        };
        const ExportOutcome outcome = exportRecording(builder, {target, format, std::nullopt}, control);
        EXPECT_EQ(outcome.kind, ExportOutcome::Kind::cancelled);
        EXPECT_EQ(outcome.status(), "Export cancelled.");
        EXPECT_EQ(contents(target), "the old export");
        EXPECT_TRUE(noPartialFiles(out.path()));
        // Calling back on an empty vector is undefined, so the test must stop here if nothing was
        // reported.
        ASSERT_FALSE(reports.empty());
        EXPECT_LT(reports.back(), 1.0);
    }
}

TEST_F(ExportFailuresTest, ProgressRisesToOneAndIsReportedOften)
{
    test::TempDir out;
    const PlaybackBuilder builder(snapshot(plainEdits()));
    ExportControl control;
    std::vector<std::pair<std::chrono::steady_clock::time_point, double>> reports;
    control.onProgress = [&](double fraction) { reports.emplace_back(std::chrono::steady_clock::now(), fraction); };
    ASSERT_TRUE(exportRecording(builder, {out / "Demo.mp4", ExportFormat::h264, std::nullopt}, control).succeeded());
    // Three reports mean a start, an end and at least one in between.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().second, 0);
    EXPECT_EQ(reports.back().second, 1);
    EXPECT_EQ(control.progress(), 1);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].second, reports[i - 1].second);
}

TEST_F(ExportFailuresTest, BadInputEndsInASentenceAndWritesNothing)
{
    test::TempDir dir;
    // Builds a recording folder in which screen supplies the screen file, or none. The cursor data
    // is copied from the good recording, so that the screen file is the one thing that can be at
    // fault.
    auto recording = [&](const std::string& name, const std::function<void(const RecordingProject&)>& screen) {
        RecordingProject p{dir / (name + ".quellcast")};
        std::filesystem::create_directories(p.folder);
        screen(p);
        std::filesystem::copy_file(project_.url(RecordingProject::DataFile::cursor), p.url(RecordingProject::DataFile::cursor));
        return p;
    };
    const RecordingProject missing = recording("Missing", [](const RecordingProject&) {});
    const RecordingProject unreadable = recording("Unreadable", [](const RecordingProject& p) {
        std::ofstream(p.screenURL()) << "not a movie";
    });
    const RecordingProject soundOnly = recording("Sound", [](const RecordingProject& p) {
        const auto m4a = p.folder / "tone.m4a";
        // Needs the ffmpeg command on the machine. ASSERT leaves only this lambda, so if it fails
        // the test is marked as failed but still goes on to the cases.
        ASSERT_EQ(std::system(("ffmpeg -v quiet -y -f lavfi -i sine=d=0.5 " + m4a.string()).c_str()), 0);
        std::filesystem::rename(m4a, p.screenURL());
    });
    EditDocument huge = plainEdits();
    huge.canvas.size = CanvasSettings::Size::custom;
    // Sides this large are first held to 7,680 pixels, as the sentence expected below shows, and
    // that canvas is then refused as too large to draw.
    huge.canvas.customWidth = 1e12;
    huge.canvas.customHeight = 1e12;
    const auto out = dir / "out";
    std::filesystem::create_directories(out);
    // A folder that already bears the target's name; the file made next stands where a folder is
    // expected.
    std::filesystem::create_directories(out / "Taken.mp4");
    std::ofstream(out / "file") << "a file, not a folder";

    // The sentence is searched for within the status, so a case can give just the part that
    // matters and leave out paths. An empty range asks for the whole video.
    struct Case {
        std::string name;
        RecordingProject project;
        EditDocument edits;
        std::filesystem::path target;
        std::optional<std::pair<double, double>> range;
        std::string sentence;
    };
    const std::vector<Case> cases{
        {"missing screen", missing, plainEdits(), out / "A.mp4", {},
         "Export failed: The screen recording cannot be opened. The file \"screen.mov\" does not exist."},
        {"unreadable screen", unreadable, plainEdits(), out / "A.mp4", {},
         "Export failed: The screen recording cannot be opened. The file \"screen.mov\" could not be read"},
        {"no video track", soundOnly, plainEdits(), out / "A.mp4", {}, "Export failed: No video frames were captured."},
        {"empty range", project_, plainEdits(), out / "A.mp4", std::pair{2.0, 2.0},
         "Export failed: the range to export is empty: its start must come before its end."},
        {"backward range", project_, plainEdits(), out / "A.mp4", std::pair{2.5, 1.0},
         "Export failed: the range to export is empty"},
        {"range past the end", project_, plainEdits(), out / "A.mp4", std::pair{5.0, 6.0},
         "Export failed: the range to export lies outside the video, which is 3 seconds long."},
        {"no such folder", project_, plainEdits(), dir / "nowhere" / "A.mp4", {},
         "Export failed: the folder \"" + (dir / "nowhere").string() + "\" does not exist. Choose a folder that does."},
        {"folder is a file", project_, plainEdits(), out / "file" / "A.mp4", {}, "is not a folder."},
        {"target is a folder", project_, plainEdits(), out / "Taken.mp4", {}, "is a folder. Choose a file name"},
        {"canvas too large", project_, huge, out / "A.mp4", {},
         "Export failed: the canvas of 7680 × 7680 pixels is too large to draw. Choose a smaller canvas size."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaybackBuilder builder(snapshot(c.edits, c.project));
        ExportControl control;
        const ExportOutcome outcome = exportRecording(builder, {c.target, ExportFormat::h264, c.range}, control);
        EXPECT_EQ(outcome.kind, ExportOutcome::Kind::failed);
        EXPECT_NE(outcome.status().find(c.sentence), std::string::npos) << outcome.status();
        // One case has a folder as its target, and that folder must stay, so only a plain file
        // counts as something written. Many cases share A.mp4, so a file left by one would show up
        // in the next ones too.
        EXPECT_FALSE(std::filesystem::exists(c.target) && !std::filesystem::is_directory(c.target));
        EXPECT_TRUE(noPartialFiles(out));
    }
}

TEST_F(ExportFailuresTest, AbsurdLayoutValuesAreHeldToTheirLimits)
{
    // Values too small, negative or far too large are set together. Unlike the huge canvas above,
    // they must be brought into range and still give a drawable picture; the check asks only for
    // success, not for particular sizes.
    EditDocument edits = plainEdits();
    edits.canvas.size = CanvasSettings::Size::custom;
    edits.canvas.customWidth = 3;
    edits.canvas.customHeight = -50;
    edits.canvas.padding = 50;
    edits.canvas.zoom = -3;
    edits.canvas.cornerRadius = 1e9;
    edits.canvas.shadow = 1e6;
    edits.canvas.gradient = -7;
    test::TempDir out;
    ExportControl control;
    const ExportOutcome outcome =
        exportRecording(PlaybackBuilder(snapshot(edits)), {out / "Odd.mp4", ExportFormat::h264, std::nullopt}, control);
    EXPECT_TRUE(outcome.succeeded()) << outcome.status();
}

TEST_F(ExportFailuresTest, AFullDiskFailsAndKeepsTheOldTarget)
{
    test::TempDir out;
    const auto target = out / "Demo.mov";
    std::ofstream(target) << "the old export";
    const EditSnapshot s = snapshot(plainEdits());
    // The limit set below holds for a whole process, and a lowered hard limit cannot be raised
    // again without privilege. A child process takes it, so the other tests can still write large
    // files.
    const pid_t pid = fork();
    if (pid == 0) {
        // The file-size limit stands in for a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // 64 × 1,024 = 65,536 bytes. With the signal ignored, a write past that returns an error
        // the exporter can report; by default the signal would kill the child.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        ExportControl control;
        const ExportOutcome outcome = exportRecording(PlaybackBuilder(s), {target, ExportFormat::proRes, std::nullopt}, control);
        const bool full = outcome.status() == "Export failed: the disk is full. Free some space or choose another folder, then export again.";
        // Checks made in the child would not reach the parent, so the exit code carries the
        // result: 0 for the expected sentence, 2 for another failure, 1 for no failure. Leaving by
        // _exit keeps the child from running the remaining tests.
        _exit(outcome.kind == ExportOutcome::Kind::failed ? (full ? 0 : 2) : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so this comes before reading one.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(target), "the old export");
    EXPECT_TRUE(noPartialFiles(out.path()));
}

TEST_F(ExportFailuresTest, AnUndecodableSoundTrackIsLeftOutAndTheStatusSaysSo)
{
    // The microphone track's decoder set-up (its AAC configuration, mono at 48 kHz) is damaged,
    // so no decoder will open it; the rest of the take is sound.
    test::TempDir dir;
    const RecordingProject damaged{dir / "Demo.quellcast"};
    // The damage is done to a copy, as the other tests use the same recording.
    std::filesystem::copy(project_.folder, damaged.folder, std::filesystem::copy_options::recursive);
    std::string movie = contents(damaged.screenURL());
    // The decoder-specific descriptor (tag 5, a four-byte length) that starts 0x11 0x88.
    std::vector<std::size_t> configs;
    // The two bytes could also occur by chance in the media data, so the descriptor in front is
    // checked as well: the tag and three length bytes at at - 5. The fourth length byte, at at -
    // 1, may have any value. The at >= 5 test keeps the subtraction from wrapping.
    for (std::size_t at = movie.find("\x11\x88"); at != std::string::npos; at = movie.find("\x11\x88", at + 1))
        if (at >= 5 && movie.compare(at - 5, 4, "\x05\x80\x80\x80") == 0)
            configs.push_back(at);
    // Exactly one match, or the change could hit the wrong track or none.
    ASSERT_EQ(configs.size(), 1u);
    // The type is the top five bits: 0x11 starts with 00010, which is 2, and 0x01 with 00000. The
    // byte is replaced in place, so the file keeps its length and the offsets stored in it stay
    // valid.
    movie[configs[0]] = 0x01; // audio object type 0: no such thing
    std::ofstream(damaged.screenURL(), std::ios::binary | std::ios::trunc) << movie;

    const auto target = dir / "Demo.mp4";
    ExportControl control;
    const ExportOutcome outcome =
        exportRecording(PlaybackBuilder(snapshot(plainEdits(), damaged)), {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();
    // A search with rfind from position 0 matches only at the start, so the status may go on with
    // the decoder's details.
    EXPECT_EQ(outcome.status().rfind("Exported to Demo.mp4. Audio problem \u2014 mic audio: The sound of \"screen.mov\" could "
                                     "not be decoded",
                                     0),
              0u)
        << outcome.status();
    // The system tone is there at its own level, alone: with the microphone's tone beside it
    // the level would be about 0.7.
    auto sound = movie::readSound(target, 1, 48000, 1);
    ASSERT_TRUE(sound) << sound.error().message;
    double sum = 0;
    // Index 48,000 to 96,000 is one second at 48 kHz. The sum is divided by the full 48,000 even
    // if fewer samples exist: half of them at 0.5 would give about 0.35 and fail.
    for (std::size_t i = 48000; i < 96000 && i < sound->samples.size(); ++i)
        sum += double(sound->samples[i]) * sound->samples[i];
    // Powers of two different tones add: two at 0.5 give the square root of 0.25 + 0.25, about
    // 0.71, far outside the tolerance.
    EXPECT_NEAR(std::sqrt(sum / 48000), 0.5, 0.05) << "RMS level";
}

} // namespace
} // namespace qc::media
