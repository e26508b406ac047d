/*
 * Answers by trying: each check opens a device or the input for real and lets it go at once, so
 * the result reflects what was possible at that moment.
 */
#include "platform/permissions/DeviceAccess.h"

#include "platform/audio/AudioCapture.h"
#include "platform/audio/SoundServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace qc::permissions {
namespace {

class DiscardingSink : public audio::AudioSink {
public:
    void audio(const audio::AudioChunk&) override {}
    void ended(const std::string&) override {}
};

} // namespace

// One device that opens is enough: with video0 refused and video1 opening, the answer is
// `allowed`. A folder that can't be opened for listing gives no entries, hence `none`.
DeviceAccess videoDeviceAccess(const std::filesystem::path& devices)
{
    bool anyDevice = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(devices, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0)
            continue;
        anyDevice = true;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return DeviceAccess::allowed;
        }
    }
    return anyDevice ? DeviceAccess::refused : DeviceAccess::none;
}

DeviceAccess microphoneAccess()
{
    // Declared before the capture, which holds on to it, so that it is destroyed after the
    // capture.
    DiscardingSink sink;
    audio::AudioOptions options;
    options.source = audio::AudioSource::microphone;
    auto capture = audio::AudioCapture::start(options, sink);
    if (!capture)
        return audio::soundServerAnswers() ? DeviceAccess::refused : DeviceAccess::noServer;
    (*capture)->stop();
    return DeviceAccess::allowed;
}

} // namespace qc::permissions
