#pragma once

#include "setuplink/SetupTarget.h"
#include "model/setuplink/SetupLink.h"

#include <QObject>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qc::setuplink {

// Carries out the setup link's requests on the application and writes their replies. Each
// request id is acted on once (the agent server repeats a request while it waits); the ids
// remembered are the latest `rememberedIds`. Main thread.
class SetupHandler : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t rememberedIds = 512;
    static constexpr std::chrono::milliseconds setupReplyDelay{300};

    explicit SetupHandler(std::shared_ptr<SetupTarget> target, QObject* parent = nullptr);

    // Acts on a request unless its id was handled already. False for a question this side
    // does not know (nothing is written then) and for a repeated id.
    bool receive(const Request& request);

    // One question with its parameters (a repeated name keeps its last value); true for the
    // three known questions.
    bool handle(const std::string& question, const std::map<std::string, std::string>& parameters,
                const std::filesystem::path& replyFile);

private:
    void applySetup(const std::map<std::string, std::string>& parameters, std::vector<std::string>& notes);
    void reply(const std::filesystem::path& replyFile, const std::vector<std::string>& notes);

    std::shared_ptr<SetupTarget> target_;
    std::set<std::string> handled_;
    std::deque<std::string> handledOrder_;
};

// Writes a reply file: only a "quellcast-setup-<uuid>.json" directly inside $XDG_RUNTIME_DIR,
// replaced atomically and readable by the user alone. A path elsewhere is refused with a log
// line. False when nothing was written.
bool writeReply(const std::filesystem::path& replyFile, const nlohmann::json& answer);

} // namespace qc::setuplink
