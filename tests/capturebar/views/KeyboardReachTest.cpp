// The idle capture bar as a keyboard and screen-reader user meets it: what a Tab walk reaches
// and what is named.
#include "BarFixture.h"

#include "support/KeyboardReach.h"

#include <cstdio>

namespace qc::test {
namespace {

using BarKeyboardTest = BarFixture;

TEST_F(BarKeyboardTest, TheTabWalkReachesAndNamesTheBarsControls)
{
    auto& bar = captureBar();
    bar.show();
    bar.activateWindow();
    QApplication::setActiveWindow(&bar);
    QCoreApplication::processEvents();
    const KeyboardReach reach = measureKeyboardReach(&bar);
    std::printf("%s\n", reach.line("capture bar (idle)").c_str());
    for (const auto& miss : reach.unreached)
        std::printf("  not reached: %s\n", miss.c_str());
    for (const auto& miss : reach.unnamed)
        std::printf("  no name: %s\n", miss.c_str());
    EXPECT_GT(reach.controls, 5);
    EXPECT_EQ(reach.reached, reach.controls);
    EXPECT_EQ(reach.named, reach.controls);
}

} // namespace
} // namespace qc::test
