/*
 * Answers questions about displays and windows over one X connection, opened on first use and then
 * kept. The public methods get it from display() and give an error or an empty result when it
 * cannot be opened.
 */
#include "session/take/X11ContentSource.h"

#include "platform/x11/Displays.h"
#include "platform/x11/Windows.h"

namespace qc {

::Display* X11ContentSource::display()
{
    if (!connection_) {
        auto opened = x11::Connection::open();
        // connection_ stays empty after a failed opening, so the next call tries again.
        if (!opened)
            return nullptr;
        connection_.emplace(std::move(*opened));
    }
    return connection_->get();
}

Result<ShareableContent, std::string> X11ContentSource::list()
{
    ::Display* d = display();
    if (d == nullptr)
        return fail(std::string("The X display could not be reached."));
    ShareableContent content;
    content.displays = x11::displays(d);
    // The windows kept stay in the order x11::windows gives.
    for (auto& window : x11::windows(d))
        if (window.onScreen)
            content.windows.push_back(std::move(window));
    return content;
}

std::optional<QRectF> X11ContentSource::windowFrame(std::uint32_t window)
{
    ::Display* d = display();
    if (d == nullptr)
        return std::nullopt;
    auto frame = x11::windowFrame(d, window);
    if (!frame)
        return std::nullopt;
    return toRectF(*frame);
}

std::optional<std::uint32_t> X11ContentSource::mainDisplay()
{
    ::Display* d = display();
    if (d == nullptr)
        return std::nullopt;
    for (const auto& info : x11::displays(d))
        if (info.primary)
            return info.id;
    return std::nullopt;
}

} // namespace qc
