/*
 * Picks the name shown for a connected client: a known word anywhere in its lower-cased name
 * decides first, then a short title. For example, "Visual Studio Code" gives "Copilot", while an
 * unknown name with the title "My Agent" gives "My Agent".
 */
#include "agent/protocol/AgentName.h"

#include <QString>

#include <array>
#include <string_view>
#include <utility>

namespace qc::agent {
namespace {

using namespace std::string_view_literals;

// Tried in this order: the first word found in the lower-cased client name wins.
constexpr std::array knownAgents{
    std::pair{"claude"sv, "Claude"sv},   std::pair{"codex"sv, "ChatGPT"sv},
    std::pair{"chatgpt"sv, "ChatGPT"sv}, std::pair{"openai"sv, "ChatGPT"sv},
    std::pair{"cursor"sv, "Cursor"sv},   std::pair{"windsurf"sv, "Windsurf"sv},
    std::pair{"zed"sv, "Zed"sv},         std::pair{"copilot"sv, "Copilot"sv},
    std::pair{"visual studio code"sv, "Copilot"sv}, std::pair{"vscode"sv, "Copilot"sv},
    std::pair{"gemini"sv, "Gemini"sv},
};

// Counted in QString's UTF-16 units, not bytes, so accented letters don't use up the limit faster.
constexpr qsizetype longestTitle = 24;

} // namespace

std::optional<std::string> agentName(const std::optional<std::string>& name, const std::optional<std::string>& title)
{
    // A missing name becomes empty text, which contains none of the words, so the title is still
    // tried.
    const std::string lowered = QString::fromStdString(name.value_or("")).toLower().toStdString();
    for (const auto& [word, agent] : knownAgents)
        if (lowered.find(word) != std::string::npos)
            return std::string(agent);
    if (title && !title->empty() && QString::fromStdString(*title).size() <= longestTitle)
        return title;
    return std::nullopt;
}

} // namespace qc::agent
