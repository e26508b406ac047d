/*
 * Answers setup requests by changing or reading the application through the SetupTarget and
 * writing a JSON status file. receive drops ids it remembers and hands the rest to handle, which
 * picks one of three questions. applySetup collects notes about the device choices, and reply adds
 * them to the status read at that moment. Replies go through writeReply, which checks the path
 * before touching the file.
 */
#include "setuplink/SetupHandler.h"

#include "base/log/Log.h"
#include "setuplink/DeviceMatch.h"
#include "setuplink/SetupStatus.h"
#include "platform/files/AtomicFile.h"

#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::setuplink {
namespace {

constexpr std::string_view busyNote = "Not changed: a recording is running.";
constexpr std::string_view windowOpenNote =
    "The setup window is open on the person's screen: they click Allow… for each permission.";
constexpr std::string_view windowLaterNote = "A recording is running: the permissions window opens once it's stopped.";

std::string lower(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string valueOf(const std::map<std::string, std::string>& parameters, const char* name)
{
    auto found = parameters.find(name);
    return found == parameters.end() ? std::string{} : found->second;
}

bool insideRuntimeFolder(const std::filesystem::path& replyFile)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty variable refuses the path. The folder comparison uses the variable itself,
    // so a replyFolder that gives any other folder refuses it too.
    return runtime && *runtime && replyFolder() == std::filesystem::path(runtime) && isReplyFile(replyFile);
}

} // namespace

SetupHandler::SetupHandler(std::shared_ptr<SetupTarget> target, QObject* parent)
    : QObject(parent), target_(std::move(target))
{
}

bool SetupHandler::receive(const Request& request)
{
    const std::string id = request.id.string();
    if (handled_.contains(id))
        return false;
    // The id is remembered before the request is acted on, so one with an unknown question also
    // counts as handled. The set answers lookups and the deque gives the oldest id; both must
    // change together. The 513th id drops the first, which would then be accepted again.
    handled_.insert(id);
    handledOrder_.push_back(id);
    if (handledOrder_.size() > rememberedIds) {
        handled_.erase(handledOrder_.front());
        handledOrder_.pop_front();
    }
    std::map<std::string, std::string> parameters;
    for (const auto& [name, value] : request.parameters)
        parameters[name] = value;
    return handle(lower(request.question), parameters, request.replyFile);
}

bool SetupHandler::handle(const std::string& question, const std::map<std::string, std::string>& parameters,
                          const std::filesystem::path& replyFile)
{
    if (question == setupStatus) {
        reply(replyFile, {});
        return true;
    }
    if (question == setup) {
        std::vector<std::string> notes;
        applySetup(parameters, notes);
        QPointer<SetupHandler> self(this);
        // The status is read when the timer fires, 300 ms after the changes, not now. notes and
        // replyFile are copied because the locals are gone by then, and the handler as context
        // cancels the call if it is destroyed first.
        QTimer::singleShot(setupReplyDelay, this, [self, replyFile, notes] {
            if (self)
                self->reply(replyFile, notes);
        });
        return true;
    }
    if (question == permissions) {
        if (target_->idle()) {
            target_->openSetupWindow();
            reply(replyFile, {std::string(windowOpenNote)});
        } else {
            reply(replyFile, {std::string(windowLaterNote)});
        }
        return true;
    }
    return false;
}

void SetupHandler::applySetup(const std::map<std::string, std::string>& parameters, std::vector<std::string>& notes)
{
    // Nothing is applied while the target isn't idle, not even the switches; the reply still goes
    // out, with this note.
    if (!target_->idle()) {
        notes.emplace_back(busyNote);
        return;
    }
    target_->refreshDevices();

    if (const std::string camera = valueOf(parameters, "camera"); !camera.empty()) {
        if (auto device = deviceNamed(camera, target_->cameras())) {
            target_->setCameraDeviceID(device->id);
            notes.push_back("Camera set to " + device->name + ".");
        } else {
            notes.push_back("No camera matches “" + camera + "”.");
        }
    }
    if (const std::string microphone = valueOf(parameters, "microphone"); !microphone.empty()) {
        if (lower(microphone) == "default") {
            target_->setMicrophoneDeviceID(std::nullopt);
            notes.emplace_back("Microphone set to the system default.");
        } else if (auto device = deviceNamed(microphone, target_->microphones())) {
            target_->setMicrophoneDeviceID(device->id);
            notes.push_back("Microphone set to " + device->name + ".");
        } else {
            notes.push_back("No microphone matches “" + microphone + "”.");
        }
    }

    // A missing or empty parameter gives no value and leaves its switch alone, while a word such
    // as "off" sets it to false.
    if (auto on = flagWord(valueOf(parameters, "camera_on")))
        target_->setRecordCamera(*on);
    if (auto on = flagWord(valueOf(parameters, "microphone_on")))
        target_->setRecordMicrophone(*on);
    if (auto on = flagWord(valueOf(parameters, "system_audio")))
        target_->setRecordSystemAudio(*on);
    if (auto on = flagWord(valueOf(parameters, "follow_voice")))
        target_->setFollowVoice(*on);
    if (auto on = flagWord(valueOf(parameters, "teleprompter")))
        target_->setTeleprompterOn(*on);
}

void SetupHandler::reply(const std::filesystem::path& replyFile, const std::vector<std::string>& notes)
{
    if (replyFile.empty())
        return;
    nlohmann::json answer = currentStatus(*target_);
    if (!notes.empty())
        answer["notes"] = notes;
    writeReply(replyFile, answer);
}

bool writeReply(const std::filesystem::path& replyFile, const nlohmann::json& answer)
{
    if (!insideRuntimeFolder(replyFile)) {
        Log::write("remote setup: reply path refused: " + replyFile.string());
        return false;
    }
    // The file exists, private, before its content arrives; the atomic write keeps its mode.
    const int fd = ::open(replyFile.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_NOFOLLOW makes the open fail when the file name is a symbolic link, so that case ends
    // here.
    if (fd < 0)
        return false;
    // The mode given to open counts only for a file it creates; fchmod also sets 0600 on one that
    // already existed.
    const bool privateMode = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!privateMode)
        return false;
    // Invalid UTF-8, which notes can carry over from the request's parameters, is replaced; the
    // default handler would throw.
    return files::writeAtomically(replyFile, answer.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n").has_value();
}

} // namespace qc::setuplink
