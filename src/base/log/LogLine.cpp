/*
 * Turns a message into one printable line of valid UTF-8 and puts a UTC time before it. The
 * message is consumed from the front: ASCII is handled byte by byte, anything higher goes through
 * a strict decoder that decides between copying a sequence and escaping it. Nothing here keeps
 * state between calls.
 */
#include "base/log/LogLine.h"

#include <cstdio>
#include <ctime>

namespace qc {
namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, digits, value);
    out += buffer;
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point,
// or 0 when it is not one.
std::size_t decodeUtf8(std::string_view text, char32_t& codePoint)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length;
    char32_t minimum;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so no branch
    // takes them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes without a bounds check.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms, surrogates and values out of range: E0 80 AF decodes to 0x2F, below
    // the minimum of 0x800, so it counts as malformed.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string escapeLogMessage(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    while (!message.empty()) {
        unsigned char c = static_cast<unsigned char>(message.front());
        if (c < 0x80) {
            switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    appendHex(out, "\\x", c, 2);
                else
                    out += static_cast<char>(c);
            }
            message.remove_prefix(1);
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = decodeUtf8(message, codePoint);
        if (length == 0) {
            appendHex(out, "\\x", c, 2);
            // Only the bad lead byte is dropped, so decoding resumes at the next one: E2 followed
            // by "(" becomes "\xE2(".
            message.remove_prefix(1);
        } else if ((codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x2028 || codePoint == 0x2029) {
            appendHex(out, "\\u", static_cast<unsigned>(codePoint), 4);
            message.remove_prefix(length);
        } else {
            out.append(message.substr(0, length));
            message.remove_prefix(length);
        }
    }
    return out;
}

std::string logStamp(std::chrono::system_clock::time_point time)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    // gmtime_r fills the caller's tm, where gmtime would share a static one between threads.
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

std::string logLine(std::chrono::system_clock::time_point time, std::string_view message)
{
    return logStamp(time) + " " + escapeLogMessage(message) + "\n";
}

} // namespace qc
