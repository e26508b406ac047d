/*
 * Checks that a log message becomes a single stamped line, with control characters, Unicode line
 * separators and invalid UTF-8 bytes written as visible escapes.
 */
#include "base/log/LogLine.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(LogLine, EscapesWhatCouldForgeOrHideALine)
{
    // The message with a NUL passes its length, 8, because a plain literal would end at the NUL. A
    // backslash already in the text stays single.
    struct Case {
        std::string message;
        std::string written;
    } cases[] = {
        {"recording: started", "recording: started"},
        {"", ""},
        {"export: 100%d done %s %n", "export: 100%d done %s %n"},
        {"title: Café – naïve 日本 😀", "title: Café – naïve 日本 😀"},
        {"a\\nb", "a\\nb"},
        {"first\n2025-03-04T10:15:30Z forged", "first\\n2025-03-04T10:15:30Z forged"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
        {"line\u2028sep\u2029par\u0085nel", "line\\u2028sep\\u2029par\\u0085nel"},
        {"bad \xff\xc3 utf8 \xe2\x82", "bad \\xFF\\xC3 utf8 \\xE2\\x82"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xC0\\xAF surrogate \\xED\\xA0\\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qc::escapeLogMessage(c.message), c.written) << c.message;
}

TEST(LogLine, StampIsUtcWithWholeSeconds)
{
    // 2025-03-04T10:15:30.999Z
    const auto time = system_clock::time_point(seconds(1741083330) + milliseconds(999));
    // The 999 milliseconds are cut off, not rounded up to second 31.
    EXPECT_EQ(qc::logStamp(time), "2025-03-04T10:15:30Z");
    // An empty message still keeps the space after the stamp.
    EXPECT_EQ(qc::logLine(time, ""), "2025-03-04T10:15:30Z \n");
    EXPECT_EQ(qc::logLine(time, "a\nb"), "2025-03-04T10:15:30Z a\\nb\n");
}
