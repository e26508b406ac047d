#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace qc {
class AppModel;
}

namespace qc::bar {

class Teleprompter;
class InputLevels;

// What the bar's views work with: the session, and the parts of the application the session
// does not carry yet (the teleprompter, the input monitor, the recent recordings).
struct BarContext {
    AppModel& model;
    Teleprompter& teleprompter;
    InputLevels& levels;
    std::function<std::vector<std::filesystem::path>()> recents = [] { return std::vector<std::filesystem::path>{}; };
    // Ends the application; "Quit Quellcast" calls it.
    std::function<void()> quit;
    // Seconds since 1970, the clock the session stamps a take's start with.
    std::function<double()> wallClock;
};

} // namespace qc::bar
