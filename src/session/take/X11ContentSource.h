#pragma once

#include "session/take/ShareableContent.h"
#include "platform/x11/Connection.h"

#include <optional>

namespace qc {

// What the X display offers for recording, read afresh on every call over a connection of the
// main thread's own.
class X11ContentSource : public ContentSource {
public:
    Result<ShareableContent, std::string> list() override;
    std::optional<QRectF> windowFrame(std::uint32_t window) override;
    std::optional<std::uint32_t> mainDisplay() override;

private:
    ::Display* display();
    std::optional<x11::Connection> connection_;
};

} // namespace qc
