#include "setuplink/DeviceMatch.h"

#include <gtest/gtest.h>

namespace qc::setuplink {
namespace {

TEST(DeviceMatch, ThreePassesFirstHitWins)
{
    const std::vector<InputDevice> cameras{{"usb-1", "Integrated Webcam"}, {"usb-2", "Logi Brio usb-1"}};
    struct Case {
        const char* value;
        std::optional<std::string> id;
    } cases[] = {
        {"usb-1", "usb-1"},             // the id wins over a name that contains the value
        {"integrated webcam", "usb-1"}, // whole name, other case
        {"brio", "usb-2"},              // a word inside the second name
        {"Webcam", "usb-1"},
        {"Nothing", std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = deviceNamed(c.value, cameras);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.value;
    }
}

TEST(DeviceMatch, SwitchWords)
{
    EXPECT_EQ(flagWord(""), std::nullopt);
    for (const char* on : {"1", "true", "TRUE", "Yes", "on"})
        EXPECT_EQ(flagWord(on), true) << on;
    for (const char* off : {"0", "no", "off", "false", "2", "maybe"})
        EXPECT_EQ(flagWord(off), false) << off;
}

} // namespace
} // namespace qc::setuplink
