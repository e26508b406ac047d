/*
 * Picks windows and displays out of lists the caller supplies, by filtering and geometry, without
 * asking the X server. windowContaining returns the first window that passes, so it relies on the
 * list running front to back. Text to match is normalised by lowerTrimmed, then taken as a window
 * number or, failing that, as part of an application name.
 */
#include "session/take/WindowLookups.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace qc {
namespace {

std::string lowerTrimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\n\r");
    std::string out = text.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::optional<std::uint32_t> windowNumber(const std::string& text)
{
    std::string digits = text;
    // One leading sign is stripped before the digit check: "+12" gives 12, while "-12" is refused
    // further down.
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.erase(0, 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 32 bits, such as 4294967296, ends here too; the caller then matches
    // the text as a name.
    if (error != std::errc() || end != digits.data() + digits.size() || text[0] == '-')
        return std::nullopt;
    return value;
}

double sharedArea(const QRectF& a, const QRectF& b)
{
    const QRectF shared = a.intersected(b);
    return shared.isEmpty() ? 0.0 : shared.width() * shared.height();
}

} // namespace

std::vector<x11::WindowInfo> recordableWindows(const std::vector<x11::WindowInfo>& windows,
                                               const std::set<std::uint32_t>& editors, std::int32_t ownPid)
{
    // The list is already front to back, so keeping its order is the ordering.
    std::vector<x11::WindowInfo> kept;
    for (const auto& w : windows) {
        if (w.layer != x11::Layer::normal || !w.onScreen || w.frame.width < 120 || w.frame.height < 80)
            continue;
        if (w.appName.empty())
            continue;
        if (ownPid != 0 && w.pid == ownPid && !editors.count(w.id))
            continue;
        kept.push_back(w);
    }
    return kept;
}

std::optional<AreaWindow> windowContaining(const QRectF& area, const std::vector<x11::WindowInfo>& windows,
                                           std::int32_t ownPid, const std::optional<std::string>& match)
{
    std::optional<std::string> wanted;
    if (match) {
        wanted = lowerTrimmed(*match);
        // Blank text matches no window. Without this check the name search below would accept
        // every application, since an empty string is found in any text.
        if (wanted->empty())
            return std::nullopt;
    }
    const auto number = wanted ? windowNumber(*wanted) : std::nullopt;
    for (const auto& w : windows) {
        if (w.layer != x11::Layer::normal || !w.onScreen || w.id == 0)
            continue;
        if (w.pid == 0 || w.pid == ownPid)
            continue;
        // A window that reports no opacity counts as visible.
        if (w.alpha && *w.alpha <= 0)
            continue;
        const QRectF grown = toRectF(w.frame).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!grown.contains(area))
            continue;
        if (wanted) {
            // A number must equal the window's id and is not tried against names. Other text may
            // be any part of the application name, but must equal the whole instance name.
            if (number) {
                if (w.id != *number)
                    continue;
            } else if (lowerTrimmed(w.appName).find(*wanted) == std::string::npos
                       && lowerTrimmed(w.appInstance) != *wanted) {
                continue;
            }
        }
        return AreaWindow{w.id, w.appName, toRectF(w.frame)};
    }
    return std::nullopt;
}

std::optional<QRectF> screenFrame(const QRectF& rect, const std::vector<x11::DisplayInfo>& displays)
{
    if (displays.empty())
        return std::nullopt;
    QRectF best = toRectF(displays.front().frame);
    double bestArea = sharedArea(best, rect);
    for (const auto& d : displays) {
        const double area = sharedArea(toRectF(d.frame), rect);
        // Strictly greater, so on a tie the earlier display stays.
        if (area > bestArea) {
            best = toRectF(d.frame);
            bestArea = area;
        }
    }
    return best;
}

// Rounds the edges rather than the size: left 10.2 and width 5.5 end at 15.7, giving edges 10 and
// 16 and width 6.
QRectF integral(const QRectF& rect)
{
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    const double right = std::ceil(rect.right());
    const double bottom = std::ceil(rect.bottom());
    return QRectF(left, top, right - left, bottom - top);
}

} // namespace qc
