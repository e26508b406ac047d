/*
 * Leaves a small JSON file in a recording's folder for as long as the object lives, with a thread
 * that keeps its modification time fresh. The constructor gives up quietly at each failed step, so
 * the destructor must cope with no thread and no file.
 */
#include "agent/marker/WorkingMarker.h"

#include "agent/marker/WorkingLabels.h"
#include "agent/recordings/RecordingLookup.h"
#include "platform/files/AtomicFile.h"

namespace qc::agent {

WorkingMarker::WorkingMarker(const std::string& tool, const nlohmann::json& arguments,
                             const std::optional<std::string>& agent, std::chrono::milliseconds refresh)
{
    const std::optional<std::string_view> label = workingLabel(tool);
    if (!label)
        return;
    auto project = resolveRecording(arguments);
    if (!project)
        return;
    nlohmann::json content{{"label", std::string(*label)}, {"tool", tool}};
    if (agent)
        content["agent"] = *agent;
    const std::filesystem::path target = project->folder / RecordingProject::agentWorkingMarkerName;
    // The replace handler turns invalid UTF-8 in the agent's name into a substitute character,
    // where the default would throw.
    if (!files::writeAtomically(target, content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return;
    // Set before the thread starts, because the thread dereferences it without a check.
    file_ = target;
    renewer_ = std::thread([this, refresh] { renewUntilStopped(refresh); });
}

WorkingMarker::~WorkingMarker()
{
    if (renewer_.joinable()) {
        {
            // Setting the flag under the lock keeps the wake-up from falling between the thread's
            // test and its wait.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        renewer_.join();
    }
    if (file_) {
        std::error_code ignored;
        std::filesystem::remove(*file_, ignored);
    }
}

void WorkingMarker::renewUntilStopped(std::chrono::milliseconds refresh)
{
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, refresh, [this] { return stopping_; })) {
        std::error_code ignored;
        std::filesystem::last_write_time(*file_, std::filesystem::file_time_type::clock::now(), ignored);
    }
}

} // namespace qc::agent
