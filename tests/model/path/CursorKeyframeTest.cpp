/*
 * Reads and writes pointer keyframes as JSON and checks which faults are forgiven. Stored values
 * are kept as they are, while the constructor corrects its times.
 */
#include "model/path/CursorKeyframe.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using nlohmann::json;

TEST(CursorKeyframeTest, RequiredKeysAndLenientMotion)
{
    const std::string id = Uuid::make().string();
    // An unknown motion falls back to straight, and the absent bend and circleLoops take their
    // defaults.
    auto k = CursorKeyframe::fromJson(
        json::parse(R"({"id":")" + id + R"(","arrive":1,"depart":0.5,"x":0.2,"y":0.3,"motion":"Spiral"})"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->motion, KeyframeMotion::straight);
    EXPECT_EQ(k->bend, 0.18);
    EXPECT_EQ(k->circleLoops, 1);
    EXPECT_EQ(k->depart, 0.5); // stored values are kept, also a depart before arrive

    const char* broken[] = {
        R"({"arrive":1,"depart":2,"x":0,"y":0})",
        R"({"id":"ID","arrive":1,"x":0,"y":0})",
        R"({"id":"ID","arrive":1,"depart":2,"x":0,"y":0,"bend":"wide"})",
        R"({"id":"ID","arrive":1,"depart":2,"x":0,"y":0,"pinned":1})",
    };
    // The copy gets a real id in place of "ID", so a refusal comes from the intended fault: a
    // missing key, or an optional one of the wrong type.
    for (std::string text : broken) {
        if (auto at = text.find("ID"); at != std::string::npos)
            text.replace(at, 2, id);
        EXPECT_FALSE(CursorKeyframe::fromJson(json::parse(text))) << text;
    }
}

TEST(CursorKeyframeTest, MadeInCodeNeverDepartsBeforeArrivingAndRoundTrips)
{
    // The departure 1 lies before the arrival 2 and is raised to 2.
    CursorKeyframe k(2, 1, 0.4, 0.6);
    EXPECT_EQ(k.depart, 2);
    EXPECT_NE(CursorKeyframe(0, 1, 0, 0).id, k.id);
    k.motion = KeyframeMotion::arc;
    k.bend = -0.2;
    k.circleRadius = 0.05;
    k.pinned = true;
    const json j = k.toJson();
    EXPECT_EQ(j.size(), 12u);
    EXPECT_EQ(j["motion"], "Arc");
    EXPECT_EQ(*CursorKeyframe::fromJson(j), k);
}

} // namespace
} // namespace qc
