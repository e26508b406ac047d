#include "agent/transport/LineSplitter.h"

namespace qc::agent {

void LineSplitter::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        if (!overlong_) {
            if (pending_.size() + part.size() > limit_ + 1) {
                overlong_ = true;
                pending_.clear();
                pending_.shrink_to_fit();
            } else {
                pending_.append(part);
            }
        }
        if (end == std::string_view::npos)
            return;
        emit();
        bytes.remove_prefix(end + 1);
    }
}

void LineSplitter::finish()
{
    if (overlong_ || !pending_.empty())
        emit();
}

void LineSplitter::emit()
{
    if (overlong_) {
        overlong_ = false;
        handlers_.tooLong();
        return;
    }
    if (!pending_.empty() && pending_.back() == '\r')
        pending_.pop_back();
    // The last "\r" may have been the one byte allowed past the limit.
    if (pending_.size() > limit_) {
        pending_.clear();
        handlers_.tooLong();
        return;
    }
    handlers_.line(pending_);
    pending_.clear();
}

} // namespace qc::agent
