/*
 * Gathers chunks cut at arbitrary points into whole lines: bytes wait in pending_ until a "\n"
 * hands the line over. Once a line outgrows the limit, overlong_ makes feed update only tail_
 * until that line ends. After the last chunk finish has to be called, or a line without "\n" is
 * never reported.
 */
#include "agent/transport/LineSplitter.h"

#include <algorithm>

namespace qc::agent {

void LineSplitter::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        if (!overlong_) {
            // The extra byte leaves room for a "\r": with a limit of 10, ten characters and a "\r"
            // make 11 and stay, while a twelfth byte makes the line too long.
            if (pending_.size() + part.size() > limit_ + 1) {
                overlong_ = true;
                // The tail is taken before pending_ is topped up for the head; otherwise bytes of
                // this part could enter tail_ twice.
                tail_.assign(pending_, pending_.size() - std::min(pending_.size(), keptTail));
                keepTail(part);
                pending_.append(part.substr(0, keptHead > pending_.size() ? keptHead - pending_.size() : 0));
                head_.assign(pending_, 0, std::min(keptHead, pending_.size()));
                pending_.clear();
                pending_.shrink_to_fit();
            } else {
                pending_.append(part);
            }
        } else {
            keepTail(part);
        }
        if (end == std::string_view::npos)
            return;
        handOverLine();
        bytes.remove_prefix(end + 1);
    }
}

void LineSplitter::keepTail(std::string_view part)
{
    if (part.size() >= keptTail) {
        tail_.assign(part.substr(part.size() - keptTail));
        return;
    }
    tail_.append(part);
    if (tail_.size() > keptTail)
        tail_.erase(0, tail_.size() - keptTail);
}

void LineSplitter::finish()
{
    if (overlong_ || !pending_.empty())
        handOverLine();
}

void LineSplitter::handOverLine()
{
    if (overlong_) {
        overlong_ = false;
        if (!tail_.empty() && tail_.back() == '\r')
            tail_.pop_back();
        handlers_.tooLong(head_, tail_);
        head_.clear();
        tail_.clear();
        return;
    }
    if (!pending_.empty() && pending_.back() == '\r')
        pending_.pop_back();
    // The last "\r" may have been the one byte allowed past the limit.
    if (pending_.size() > limit_) {
        const std::string_view line = pending_;
        handlers_.tooLong(line.substr(0, keptHead), line.substr(line.size() - std::min(keptTail, line.size())));
        pending_.clear();
        return;
    }
    handlers_.line(pending_);
    pending_.clear();
}

} // namespace qc::agent
