#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qc::agent {

// The file ".claude-working" that a tool call leaves in the recording it works on, so that an
// open editor shows the agent at work: {"label", "tool", "agent"?}, written atomically. Readers
// ignore a marker whose file is 120 s old, so while the call runs the file's time is renewed
// well within that. The marker goes away with this object. Made and destroyed on the request
// thread.
class WorkingMarker {
public:
    static constexpr std::chrono::seconds defaultRefresh{30};

    // Writes the marker when the tool has a label and the arguments name a recording; otherwise,
    // or when the file cannot be written, there is no marker and the call runs without one.
    WorkingMarker(const std::string& tool, const nlohmann::json& arguments, const std::optional<std::string>& agent,
                  std::chrono::milliseconds refresh = defaultRefresh);
    ~WorkingMarker();
    WorkingMarker(const WorkingMarker&) = delete;
    WorkingMarker& operator=(const WorkingMarker&) = delete;

    // The marker's file, when one was written.
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    void renewUntilStopped(std::chrono::milliseconds refresh);

    std::optional<std::filesystem::path> file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread renewer_;
};

} // namespace qc::agent
