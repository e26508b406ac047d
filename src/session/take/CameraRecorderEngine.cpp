/*
 * Ties the session's camera calls to one recorder: starting matches the chosen id against a fresh
 * device listing, and stopping waits for a background job.
 */
#include "session/take/CameraRecorderEngine.h"

#include "base/jobs/BackgroundJobs.h"

#include <QCoroFuture>

namespace qc {

Result<void, std::string> CameraRecorderEngine::start(const InputDevice& device, BeforeRunning beforeRunning)
{
    for (const auto& camera : CameraRecorder::availableDevices()) {
        if (camera.id != device.id)
            continue;
        // The wrapper allows an empty `beforeRunning`, which would throw if it were called.
        auto started = recorder_.start(camera, [&](const std::shared_ptr<camera::CameraSource>& source) {
            if (beforeRunning)
                beforeRunning(source);
        });
        if (!started)
            return fail(started.error().description());
        return {};
    }
    return fail("The camera “" + device.name +
                "” isn't connected any more. Connect it again, or choose another camera.");
}

QCoro::Task<std::optional<double>> CameraRecorderEngine::stop()
{
    // The job holds a bare `this`, so the engine must live until it ends.
    co_return co_await awaitInBackground([this] { return recorder_.stop(); });
}

} // namespace qc
