#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace qc::agent {

// Turns one queued message line into its response: initialize, tools/list and tools/call, a
// protocol error for anything else, nothing for notifications. Remembers the connected agent's
// name from one initialize to the next. Used by the request thread only.
class MessageHandler {
public:
    // The response object, or none when the message gets no answer. Never fails: a failing tool
    // gives a result marked as an error. `stop` is requested when the request is cancelled.
    std::optional<nlohmann::json> handle(std::string_view line, std::stop_token stop);

    const std::optional<std::string>& clientName() const { return clientName_; }

    // Where notifications to the agent go while a request is handled (progress of a long tool,
    // when the request carried a progress token). Without it none are sent.
    void setNotifier(std::function<void(const nlohmann::json&)> notify) { notify_ = std::move(notify); }

private:
    nlohmann::json initialize(const nlohmann::json& params);
    nlohmann::json callTool(const nlohmann::json& params, std::stop_token stop);

    std::optional<std::string> clientName_;
    std::function<void(const nlohmann::json&)> notify_;
};

// A tool definition with its "annotations": read-only for get_ and list_ tools, destructive
// only for clear_edits, never open-world.
nlohmann::json annotated(nlohmann::json definition);

} // namespace qc::agent
