// A verified update is handed over at once when nothing runs, and held while a take or an
// export runs until the application is free.
#include "services/updates/AppUpdater.h"

#include <gtest/gtest.h>

#include <vector>

namespace qc::updates {
namespace {

TEST(HeldUpdate, WaitsWhileBusyAndIsHandedOverOnceWhenFree)
{
    AppUpdater updater;
    bool busy = false;
    std::vector<std::string> offered;
    updater.busy = [&] { return busy; };
    updater.offer = [&](const std::filesystem::path& package, const std::string& version) {
        offered.push_back(package.filename().string() + " " + version);
    };

    updater.installWhenFree("/cache/quellcast-2.0.deb", "2.0");
    EXPECT_EQ(offered, std::vector<std::string>{"quellcast-2.0.deb 2.0"}) << "free: handed over at once";

    busy = true;
    updater.installWhenFree("/cache/quellcast-2.1.deb", "2.1");
    updater.installWhenFree("/cache/quellcast-2.2.deb", "2.2");
    updater.resume();
    EXPECT_EQ(offered.size(), 1u) << "held while busy";

    busy = false;
    updater.resume();
    updater.resume();
    EXPECT_EQ(offered, (std::vector<std::string>{"quellcast-2.0.deb 2.0", "quellcast-2.2.deb 2.2"}))
        << "the later package replaces the held one, handed over once";
}

} // namespace
} // namespace qc::updates
