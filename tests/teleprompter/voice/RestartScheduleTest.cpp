#include "teleprompter/voice/SpeechFollowSource.h"
#include "teleprompter/voice/VoiceFollower.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qc::teleprompter {
namespace {

using ::testing::ElementsAre;

// A recogniser that fails is restarted after half a second, then after twice the wait each time,
// five times in all (15.5 s) before listening is given up. The desktop tests run the restarts on
// a short schedule of their own; this is where the application's schedule is held to.
TEST(RestartSchedule, TheApplicationsFollowersWaitHalfASecondDoublingFiveTimes)
{
    EXPECT_THAT(SpeechFollowSource::standardRetryDelays, ElementsAre(0.5, 1, 2, 4, 8));
    EXPECT_THAT(SpeechFollowSource().retryDelays, ElementsAre(0.5, 1, 2, 4, 8));
    EXPECT_THAT(LiveFollowers().retryDelays, ElementsAre(0.5, 1, 2, 4, 8));
}

} // namespace
} // namespace qc::teleprompter
