#include "editor/model/EditorModel.h"

#include "editor/model/FileAge.h"
#include "platform/files/ReadFile.h"

#include <nlohmann/json.hpp>

namespace qc::editor {
namespace {

using namespace std::chrono_literals;

constexpr auto markerFresh = 120s;
constexpr auto recheck = 1s;
constexpr auto hideDelay = 1500ms;
// Marker files are a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t markerLimit = 64 * 1024;

// The marker's JSON object while it is fresh; none otherwise.
std::optional<nlohmann::json> freshMarker(const std::filesystem::path& path, std::chrono::system_clock::time_point now)
{
    const auto age = fileAge(path, now);
    if (!age || *age >= markerFresh)
        return std::nullopt;
    const auto bytes = files::readFile(path, markerLimit);
    if (!bytes)
        return std::nullopt;
    auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

std::optional<std::string> text(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

void EditorModel::checkClaudeMarker()
{
    const auto marker = freshMarker(project_.folder / RecordingProject::agentWorkingMarkerName, clock_->wallNow());
    if (marker) {
        claudeHideTask_.reset();
        setClaudeWorking(text(*marker, "label").value_or("Editing"));
        setClaudeAgent(text(*marker, "agent"));
    } else if (claudeWorking_ && !claudeHideTask_) {
        std::weak_ptr<EditorModel> weak = weak_from_this();
        claudeHideTask_ = clock_->after(hideDelay, [weak] {
            if (auto self = weak.lock()) {
                self->setClaudeWorking(std::nullopt);
                self->claudeCheck_.reset();
                self->claudeHideTask_.reset();
            }
        });
    }
    // While the cover shows it is checked every second: a marker that is refreshed keeps it up,
    // one that goes away or grows stale takes it down.
    if (claudeWorking_ && !claudeCheck_) {
        std::weak_ptr<EditorModel> weak = weak_from_this();
        claudeCheck_ = clock_->after(recheck, [weak] {
            if (auto self = weak.lock()) {
                self->claudeCheck_.reset();
                self->checkClaudeMarker();
            }
        });
    }
}

void EditorModel::dismissClaudeCover()
{
    claudeHideTask_.reset();
    claudeCheck_.reset();
    setClaudeWorking(std::nullopt);
}

} // namespace qc::editor
