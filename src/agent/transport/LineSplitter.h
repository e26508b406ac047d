#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qc::agent {

// Cuts a byte stream into lines ended by "\n" (a "\r" before it is dropped). A line longer
// than the limit is not kept: its bytes are skipped up to its end and it is reported as too
// long instead, so one huge line cannot exhaust memory.
class LineSplitter {
public:
    struct Handlers {
        std::function<void(std::string_view line)> line;
        std::function<void()> tooLong;
    };

    LineSplitter(std::size_t limit, Handlers handlers) : limit_(limit), handlers_(std::move(handlers)) {}

    void feed(std::string_view bytes);
    // The end of input: a last line without "\n" still counts.
    void finish();

private:
    void emit();

    std::size_t limit_;
    Handlers handlers_;
    std::string pending_;
    bool overlong_ = false;
};

} // namespace qc::agent
