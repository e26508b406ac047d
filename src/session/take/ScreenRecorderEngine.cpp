/*
 * Runs the recorder's blocking start and stop as background jobs and turns their outcomes back
 * into results for the awaiting session. The jobs use the engine through a bare `this`, so it must
 * outlive them.
 */
#include "session/take/ScreenRecorderEngine.h"

#include "base/jobs/BackgroundJobs.h"

#include <QCoroFuture>

namespace qc {

QCoro::Task<Result<void, RecorderError>> ScreenRecorderEngine::start(const TakeTarget& target,
    std::filesystem::path output, bool systemAudio, bool microphone, std::optional<std::string> microphoneID)
{
    // Copied out of `target` so the job owns what it reads and does not depend on the caller's
    // reference.
    const auto capture = target.capture;
    const auto pixels = target.pixelSize;
    const auto source = target.sourceRect;
    // The future holds a bool and the error apart: Result has no default value for QFuture.
    auto future = awaitInBackground([this, capture, pixels, output, source, systemAudio, microphone, microphoneID] {
        auto started = recorder_.start(capture, pixels, output, source, systemAudio, microphone, microphoneID);
        return started ? std::optional<RecorderError>() : std::optional<RecorderError>(started.error());
    });
    const std::optional<RecorderError> failure = co_await future;
    if (failure)
        co_return fail(*failure);
    co_return Result<void, RecorderError>();
}

QCoro::Task<Result<double, RecorderError>> ScreenRecorderEngine::stop()
{
    auto future = awaitInBackground([this] {
        auto stopped = recorder_.stop();
        // Time and error travel as a pair; the 0.0 beside an error is a filler, dropped because
        // the error is tested first.
        return stopped ? std::pair<double, std::optional<RecorderError>>(*stopped, std::nullopt)
                       : std::pair<double, std::optional<RecorderError>>(0.0, stopped.error());
    });
    const auto [t0, failure] = co_await future;
    if (failure)
        co_return fail(*failure);
    co_return t0;
}

} // namespace qc
