#pragma once

#include "support/EventLoop.h"

#include <array>
#include <cstdio>
#include <string>

namespace qc::test {

inline std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), int(buffer.size()), pipe))
            output += buffer.data();
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// A fresh null sink runs in blocks of two seconds, so its monitor hands a recorder its first
// sound that late. Once the stream played into it is up, a suspend and resume makes the sink
// take up that stream's short latency, as the test desktop does with its own sink. False when
// no stream came up on the sink within ten seconds.
inline bool runSinkInSmallBlocks(const std::string& sinkName)
{
    const std::string sink = commandOutput("pactl list short sinks | awk '$2 == \"" + sinkName + "\" { print $1 }'");
    if (sink.empty())
        return false;
    const bool playing = qc::test::waitUntil(
        [&] { return !commandOutput("pactl list short sink-inputs | awk '$2 == " + sink + "'").empty(); }, 10);
    commandOutput("pactl suspend-sink " + sinkName + " 1; pactl suspend-sink " + sinkName + " 0");
    return playing;
}

} // namespace qc::test
