#include "platform/permissions/DeviceAccess.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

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

} // namespace
} // namespace qc::permissions
