#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qc::agent {

// Cuts a byte stream into lines ended by "\n" (a "\r" before it is dropped). A line longer
// than the limit is not kept: its bytes are skipped up to its end and it is reported as too
// long instead, with only its first and last few kilobytes (where a message's id is written),
// so one huge line cannot exhaust memory.
class LineSplitter {
public:
    // How much of the start and of the end of a line that is too long is kept.
    static constexpr std::size_t keptHead = 64 * 1024;
    static constexpr std::size_t keptTail = 4 * 1024;

    struct Handlers {
        std::function<void(std::string_view line)> line;
        std::function<void(std::string_view head, std::string_view tail)> tooLong;
    };

    LineSplitter(std::size_t limit, Handlers handlers) : limit_(limit), handlers_(std::move(handlers)) {}

    void feed(std::string_view bytes);
    // The end of input: a last line without "\n" still counts.
    void finish();

private:
    void handOverLine();
    void keepTail(std::string_view part);

    std::size_t limit_;
    Handlers handlers_;
    std::string pending_;
    bool overlong_ = false;
    std::string head_;
    std::string tail_;
};

} // namespace qc::agent
