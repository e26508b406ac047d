#include "media/export/Exporter.h"

#include "base/cores/CoresAllowed.h"
#include "base/log/Log.h"
#include "media/audio/SoundMixer.h"
#include "media/export/FramePipeline.h"
#include "media/export/GifOutput.h"
#include "media/export/MovieOutput.h"
#include "media/compositor/VideoComposition.h"
#include "platform/files/PrivateFiles.h"
#include "platform/memory/FreedMemory.h"
#include "platform/movie/SharedInput.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::media {

namespace {

// Sound is written this far ahead of the pictures, so the file interleaves evenly.
constexpr double kSoundLead = 0.25;

ExportOutcome failed(std::string message)
{
    return {ExportOutcome::Kind::failed, {}, std::move(message)};
}

std::string quoted(const std::filesystem::path& p)
{
    return "\"" + p.string() + "\"";
}

// A sentence when the target cannot be written; empty when it can.
std::string checkTarget(const std::filesystem::path& target)
{
    if (target.filename().empty())
        return "no file name was given. Choose a name for the export.";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec))
        return "the folder " + quoted(folder) + " does not exist. Choose a folder that does.";
    if (!std::filesystem::is_directory(folder, ec))
        return quoted(folder) + " is not a folder. Choose a folder to export into.";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + quoted(folder) + " cannot be written to. Choose another folder.";
    if (std::filesystem::is_directory(target, ec))
        return quoted(target) + " is a folder. Choose a file name for the export.";
    return {};
}

// What the frames of an export into `target` may hold at once on this machine.
ExportPools poolsFor(const render::VideoComposition& video, const FrameTarget& target)
{
    const PixelSize screen = video.instruction.renderer->videoSize();
    const int frameBytes = av_image_get_buffer_size(target.format, target.width, target.height, 64);
    return ExportPools::sized(coresAllowed(), pictureBytes(int(std::lround(screen.width)), int(std::lround(screen.height))),
                              frameBytes > 0 ? static_cast<std::size_t>(frameBytes) : 0);
}

// Even sides for the 4:2:0 and 4:2:2 encoders: an odd side loses its last pixel.
int evenSide(double side)
{
    return std::max(2, static_cast<int>(std::lround(side)) & ~1);
}

std::string runMovie(const Playback& playback, const PlaybackBuilder& builder, const render::VideoComposition& video,
                     const ExportRequest& request, double start, double end, const std::filesystem::path& partial,
                     ExportControl& control, bool& cancelled, StageTimes& times, std::vector<std::string>& soundIssues)
{
    const int fps = video.frameRate;
    const long long count = std::max(1LL, static_cast<long long>(std::ceil((end - start) * fps - 1e-6)));
    const bool sound = !playback.audioTracks.empty();
    constexpr int rate = MovieOutput::kSampleRate;
    constexpr int channels = MovieOutput::kChannels;

    // The sound is mixed beside the pictures, over the exported stretch only and a block at a
    // time, so an export's memory does not grow with the recording's length.
    // The recording is opened once for its pictures and its sound tracks: each opening holds the
    // whole file's index, tens of megabytes for a take of hours. When that opening fails, each
    // reader opens the file itself and says what is wrong in its own words.
    std::shared_ptr<movie::SharedInput> screenInput;
    if (sound)
        if (auto opened = movie::SharedInput::open(playback.composition.screen.file))
            screenInput = std::move(*opened);
    std::optional<SoundMixer> mixer;
    if (sound)
        mixer.emplace(playback.composition, builder.makeAudioMix(playback.audioTracks, playback.map),
                      playback.composition.duration, rate, channels, screenInput);
    const long long soundFrom = std::llround(start * rate);
    const long long soundTotal = std::llround(count / double(fps) * rate);
    long long soundDone = 0;
    std::vector<float> block;
    auto pushSound = [&](MovieOutput& output, long long upTo) -> std::string {
        upTo = std::min(upTo, soundTotal);
        constexpr long long kBlock = rate / 10;
        while (soundDone < upTo) {
            const auto n = static_cast<std::size_t>(std::min(kBlock, upTo - soundDone));
            block.resize(n * channels);
            mixer->mix(soundFrom + soundDone, n, block.data());
            soundDone += static_cast<long long>(n);
            if (auto problem = output.writeSound(block.data(), n); !problem.empty())
                return problem;
        }
        return {};
    };

    MovieOutput::Settings settings;
    settings.format = request.format;
    settings.width = evenSide(video.renderSize.width);
    settings.height = evenSide(video.renderSize.height);
    settings.frameRate = fps;
    settings.sound = sound;
    auto output = MovieOutput::create(partial, settings);
    if (!output)
        return output.error();

    FrameJob job;
    job.composition = &playback.composition;
    job.video = &video;
    job.start = start;
    job.step = 1.0 / fps;
    job.count = count;
    job.target = (*output)->target();
    job.pools = poolsFor(video, job.target);
    job.screenInput = screenInput;
    const FrameRun run = runFrames(
        job,
        [&](AVFrame* frame, long long index) -> std::string {
            if (auto problem = (*output)->writeVideo(frame, index); !problem.empty())
                return problem;
            if (sound)
                return pushSound(**output, static_cast<long long>(std::floor((double(index + 1) / fps + kSoundLead) * rate)));
            return {};
        },
        [&](long long done) { control.report(0.99 * double(done) / double(count)); }, control.cancelFlag());
    times += run.times;
    if (mixer)
        soundIssues = mixer->issues();
    if (run.kind == FrameRun::Kind::cancelled || control.cancelled()) {
        cancelled = true;
        return {};
    }
    if (run.kind == FrameRun::Kind::failed)
        return run.message;
    const auto began = std::chrono::steady_clock::now();
    if (sound) {
        if (auto problem = pushSound(**output, soundTotal); !problem.empty())
            return problem;
        soundIssues = mixer->issues();
    }
    std::string finished = (*output)->finish();
    times.encode += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return finished;
}

std::string runGif(const Playback& playback, const render::VideoComposition& video, const std::filesystem::path& partial,
                   ExportControl& control, bool& cancelled, StageTimes& times)
{
    const double w = video.renderSize.width, h = video.renderSize.height;
    const double s = w > 1 ? std::min(GifOutput::kMaxWidth / w, 1.0) : 1.0;
    const int width = std::max(1, static_cast<int>(std::lround(w * s)));
    const int height = std::max(1, static_cast<int>(std::lround(h * s)));
    const long long count = std::max(1LL, static_cast<long long>(std::floor(playback.composition.duration * GifOutput::kFrameRate)));

    FrameJob job;
    job.composition = &playback.composition;
    job.video = &video;
    job.start = 0;
    job.step = 1.0 / GifOutput::kFrameRate;
    job.count = count;
    job.target = {width, height, AV_PIX_FMT_BGRA};
    job.pools = poolsFor(video, job.target);

    // Two passes over the frames: the first chooses the colours, the second writes them.
    // Holding every frame for one pass would cost memory in proportion to the length.
    auto palette = GifPalette::create(width, height);
    if (!palette)
        return palette.error();
    FrameRun run = runFrames(
        job, [&](AVFrame* frame, long long index) { return (*palette)->add(frame, index); },
        [&](long long done) { control.report(0.5 * double(done) / double(count)); }, control.cancelFlag());
    times += run.times;
    if (run.kind != FrameRun::Kind::finished) {
        cancelled = run.kind == FrameRun::Kind::cancelled;
        return run.message;
    }
    auto colours = (*palette)->finish();
    if (!colours)
        return colours.error();
    auto output = GifOutput::create(partial, width, height, *colours);
    if (!output)
        return output.error();
    run = runFrames(
        job, [&](AVFrame* frame, long long index) { return (*output)->write(frame, index); },
        [&](long long done) { control.report(0.5 + 0.49 * double(done) / double(count)); }, control.cancelFlag());
    times += run.times;
    if (run.kind != FrameRun::Kind::finished) {
        cancelled = run.kind == FrameRun::Kind::cancelled;
        return run.message;
    }
    return (*output)->finish();
}

} // namespace

namespace {

ExportOutcome exportOnce(const PlaybackBuilder& builder, const ExportRequest& request, ExportControl& control)
{
    const std::string raw(rawValue(request.format));
    control.report(0);
    auto failure = [&](std::string message) {
        Log::write("export failed: " + message);
        return failed(std::move(message));
    };
    if (auto problem = checkTarget(request.target); !problem.empty())
        return failure(problem);
    const bool movieFormat = request.format != ExportFormat::gif;
    if (movieFormat && request.range && !(request.range->second > request.range->first))
        return failure("the range to export is empty: its start must come before its end.");

    auto playback = builder.makePlayback(&control.cancelFlag());
    if (control.cancelled())
        return {ExportOutcome::Kind::cancelled, {}, {}};
    if (!playback)
        return failure(playback.error().message);
    auto renderer = builder.makeRenderer(*playback, false);
    if (!renderer)
        return failure(renderer.error().message);
    auto video = render::makeComposition(*renderer, playback->composition);
    if (!video)
        return failure(video.error());

    const double duration = playback->composition.duration;
    double start = 0, end = duration;
    if (movieFormat && request.range) {
        start = std::min(std::max(request.range->first, 0.0), duration);
        end = std::min(std::max(request.range->second, start), duration);
        if (end - start < 0.5 / video->frameRate)
            return failure("the range to export lies outside the video, which is " + std::to_string(std::lround(duration))
                           + " seconds long.");
    }

    // The movie is written to a new file of a name no one could guess beside the target, made
    // with O_EXCL and O_NOFOLLOW, so that nothing planted there is written through; the writers
    // open it through its descriptor. It is the user's alone until it is complete.
    const std::filesystem::path folder = request.target.has_parent_path() ? request.target.parent_path() : ".";
    auto partial = files::createPrivateFileIn(folder, partialPrefix(request.target), request.target.extension().string());
    if (!partial)
        return failure("the movie could not be started in " + quoted(folder) + " (" + std::strerror(partial.error())
                       + "). Check that you may write there, then export again.");
    std::error_code ec;
    const std::filesystem::path writeTo = std::filesystem::exists(partial->openName(), ec) ? partial->openName()
                                                                                          : partial->path();
    bool cancelled = false;
    StageTimes times;
    std::vector<std::string> soundIssues;
    std::string problem = movieFormat ? runMovie(*playback, builder, *video, request, start, end, writeTo, control,
                                                 cancelled, times, soundIssues)
                                      : runGif(*playback, *video, writeTo, control, cancelled, times);
    if (cancelled || control.cancelled()) {
        std::filesystem::remove(partial->path(), ec);
        return {ExportOutcome::Kind::cancelled, {}, {}};
    }
    // Finished, the movie is made to be shared: it takes the mode the user's umask gives new files.
    if (problem.empty() && ::fchmod(partial->fd(), 0666 & ~files::fileCreationMask()) != 0)
        problem = "the finished file's permissions could not be set (" + std::string(std::strerror(errno)) + ").";
    if (problem.empty() && !partial->close())
        problem = "the finished file could not be written (" + std::string(std::strerror(errno)) + ").";
    if (problem.empty()) {
        // One step: a reader of the target sees the old file or the new one, never a part.
        std::filesystem::rename(partial->path(), request.target, ec);
        if (ec)
            problem = "the finished file could not be moved into place (" + ec.message() + ").";
    }
    if (!problem.empty()) {
        std::filesystem::remove(partial->path(), ec);
        return failure(problem);
    }
    control.report(1.0);
    Log::write("exported " + raw + ": " + request.target.filename().string());
    ExportOutcome outcome{ExportOutcome::Kind::succeeded, request.target, {}, times};
    // Sound left out while building or while mixing: the movie is written without it, and the
    // status says which.
    std::vector<std::string> issues;
    if (playback->audioIssue)
        issues.push_back(*playback->audioIssue);
    if (movieFormat)
        issues.insert(issues.end(), soundIssues.begin(), soundIssues.end());
    for (const std::string& issue : issues)
        outcome.audioIssue = outcome.audioIssue ? *outcome.audioIssue + "; " + issue : issue;
    return outcome;
}

} // namespace

ExportOutcome exportRecording(const PlaybackBuilder& builder, const ExportRequest& request, ExportControl& control)
{
    ExportOutcome outcome = exportOnce(builder, request, control);
    // The export's threads have ended and its frames, pools and encoders are gone: what they
    // freed goes back to the system rather than staying with an editor left open all day.
    platform::returnFreedMemory();
    return outcome;
}

} // namespace qc::media
