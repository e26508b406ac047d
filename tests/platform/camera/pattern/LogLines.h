#pragma once

#include "base/log/Log.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace qc::test {

// The log lines a test caused: the log goes to a folder of the test's own, and each call
// returns the messages written since the previous one, without their time stamps.
class LogLines {
public:
    LogLines() { setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1); }

    std::vector<std::string> since()
    {
        Log::flush();
        std::ifstream in(dir_ / "state/Quellcast/Logs/Quellcast.log");
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line.size() > 21 ? line.substr(21) : line);
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return fresh;
    }

private:
    TempDir dir_;
    std::size_t seen_ = 0;
};

} // namespace qc::test
