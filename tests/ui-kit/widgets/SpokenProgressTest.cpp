// Progress as screen readers are told it: the tenth reached, and a sentence of work under way
// with its percent in tenths while any other percent stays a value.
#include "ui-kit/access/SpokenProgress.h"

#include <gtest/gtest.h>

#include <limits>

namespace qc {
namespace {

TEST(SpokenProgress, TellsTheTenthReachedAndLeavesOtherPercentsAlone)
{
    const std::pair<double, int> tenths[] = {{0, 0},       {0.099, 0},  {0.1, 10},  {0.37, 30}, {0.999, 90},
                                             {1, 100},     {1.5, 100},  {-0.2, 0},  {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& [fraction, told] : tenths)
        EXPECT_EQ(spokenPercent(fraction), told) << fraction;

    const std::pair<const char*, const char*> sentences[] = {
        {"Transcribing the narration\u2026 37%", "Transcribing the narration\u2026 30%"},
        {"Downloading\u2026 43% of 669 MB", "Downloading\u2026 40% of 669 MB"},
        {"Improving accuracy: downloading the speech model\u2026 9% (once, 669 MB)",
         "Improving accuracy: downloading the speech model\u2026 0% (once, 669 MB)"},
        {"Downloading\u2026 100% of 180 MB", "Downloading\u2026 100% of 180 MB"},
        // Values, not work under way.
        {"Zoom set to 150%", "Zoom set to 150%"},
        {"Exported to Demo 37%.mp4", "Exported to Demo 37%.mp4"},
        {"", ""},
    };
    for (const auto& [sentence, told] : sentences)
        EXPECT_EQ(spokenProgress(QString::fromUtf8(sentence)).toStdString(), told);
}

} // namespace
} // namespace qc
