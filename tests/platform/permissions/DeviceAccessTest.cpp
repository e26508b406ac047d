#include "platform/permissions/DeviceAccess.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace qc::permissions {
namespace {

TEST(DeviceAccess, NoVideoDeviceIsToldApartFromOneThatOpens)
{
    test::TempDir devices;
    std::ofstream(devices / "null") << "";
    EXPECT_EQ(videoDeviceAccess(devices.path()), DeviceAccess::none);
    std::ofstream(devices / "video0") << "";
    EXPECT_EQ(videoDeviceAccess(devices.path()), DeviceAccess::allowed);
    EXPECT_EQ(videoDeviceAccess(devices / "missing"), DeviceAccess::none);
}

// Points this process at another sound server while it lives (none, for a socket nobody holds).
class ScopedSoundServer {
public:
    explicit ScopedSoundServer(const char* address)
    {
        if (const char* old = std::getenv("PULSE_SERVER"))
            old_ = old;
        ::setenv("PULSE_SERVER", address, 1);
    }
    ~ScopedSoundServer()
    {
        if (old_)
            ::setenv("PULSE_SERVER", old_->c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> old_;
};

// The test desktop's PulseAudio answers; with no sound server at all the microphone is neither
// allowed nor refused (there is no switch to refuse it with) but a state of its own.
TEST(DeviceAccess, NoSoundServerIsItsOwnMicrophoneState)
{
    EXPECT_EQ(microphoneAccess(), DeviceAccess::allowed) << "the test desktop's sound server records";
    {
        ScopedSoundServer none("unix:/nonexistent/quellcast-test-socket");
        EXPECT_EQ(microphoneAccess(), DeviceAccess::noServer);
    }
    EXPECT_EQ(microphoneAccess(), DeviceAccess::allowed) << "the server is asked afresh each time";
}

} // namespace
} // namespace qc::permissions
