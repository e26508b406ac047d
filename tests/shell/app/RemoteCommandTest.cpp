/*
 * Feeds link texts to parseRemote and checks which of its answers comes back: nothing for a link
 * that is no command, a stop, a recording with its values, or a refusal with a line for the log.
 * The tests go through parse, which supplies a fixed home folder, and those that expect a
 * recording go on through record. One bad value among the required numbers, the folder or the
 * texts refuses the whole link, so no half-read recording comes out of it.
 */
#include "shell/app/RemoteCommand.h"

#include <gtest/gtest.h>

namespace qc::shell {
namespace {

// Passed in rather than looked up, so what "~" turns into doesn't depend on the account that runs
// the tests.
const std::filesystem::path home = "/home/ada";

std::optional<RemoteCommand> parse(const char* url)
{
    return parseRemote(QUrl(QString::fromUtf8(url)), home);
}

// When the link gives something else, the failure is noted with the link and an empty command is
// returned, so the caller's checks go on without reading a value that isn't there.
RecordCommand record(const char* url)
{
    const auto command = parse(url);
    EXPECT_TRUE(command && std::holds_alternative<RecordCommand>(*command)) << url;
    return command && std::holds_alternative<RecordCommand>(*command) ? std::get<RecordCommand>(*command) : RecordCommand{};
}

TEST(RemoteCommand, TellsCommandsFromOtherHosts)
{
    EXPECT_TRUE(std::holds_alternative<StopCommand>(*parse("quellcast://stop")));
    // Neither the letter case of the host nor a path or fragment after it changes the command.
    EXPECT_TRUE(std::holds_alternative<StopCommand>(*parse("quellcast://STOP/ignored#too")));
    EXPECT_FALSE(parse("quellcast://setup-status"));
    // Without the two slashes "record" is the link's path and not its host, so this is no command.
    EXPECT_FALSE(parse("quellcast:record"));
}

TEST(RemoteCommand, ReadsTheRecordParameters)
{
    const auto plain = record("quellcast://record?x=0&y=0&w=1280&h=720");
    EXPECT_EQ(plain.area, QRectF(0, 0, 1280, 720));
    EXPECT_FALSE(plain.window || plain.folder || plain.name || plain.countdown);

    // Of a repeated key the last one counts, so x is 2. Signs, fractions and exponents are read,
    // 1e2 as 100. In the folder %2B becomes a plus, while the bare plus in the name stays a plus
    // and doesn't turn into a blank.
    const auto full = record("quellcast://Record?x=1&x=2&y=-3.5&w=1e2&h=+50&window=Text%20Editor&folder=~/Demos/A%2BB"
                             "&name=Launch+v2&countdown=3");
    EXPECT_EQ(full.area, QRectF(2, -3.5, 100, 50));
    EXPECT_EQ(full.window, "Text Editor");
    EXPECT_EQ(full.folder, home / "Demos/A+B");
    EXPECT_EQ(full.name, "Launch+v2");
    EXPECT_EQ(full.countdown, 3);

    EXPECT_EQ(record("quellcast://record?x=0&y=0&w=9&h=9&folder=~").folder, home);
    // The ".." is resolved before the path is handed on.
    EXPECT_EQ(record("quellcast://record?x=0&y=0&w=9&h=9&folder=/srv/takes/../demos").folder, "/srv/demos");
    // An empty window or folder counts as not given, while an empty name is kept as empty. A
    // countdown that is no number is dropped without refusing the link.
    const auto blanks = record("quellcast://record?x=0&y=0&w=9&h=9&window=&folder=&name=&countdown=soon");
    EXPECT_FALSE(blanks.window || blanks.folder || blanks.countdown);
    EXPECT_EQ(blanks.name, "");
}

TEST(RemoteCommand, RefusesBadParametersWhole)
{
    // Keys are told apart by letter case, and a number with a blank or a unit around it counts as
    // missing. "inf" and "nan" do read as numbers and fail the next check, as does 1e300, though a
    // double can hold it. "~root/x" is refused because "~" stands for the home folder only alone
    // or before a slash.
    const struct {
        const char* url;
        const char* log;
    } cases[] = {
        {"quellcast://record?x=0&y=0&w=640", "it needs x, y, w and h"},
        {"quellcast://record?X=0&y=0&w=640&h=480", "it needs x, y, w and h"},
        {"quellcast://record?x=0&y=0&w=640&h=%20480", "it needs x, y, w and h"},
        {"quellcast://record?x=0&y=0&w=640&h=480px", "it needs x, y, w and h"},
        {"quellcast://record?x=%2B-1&y=0&w=640&h=480", "it needs x, y, w and h"},
        {"quellcast://record?x=0&y=0&w=inf&h=480", "must be finite"},
        {"quellcast://record?x=nan&y=0&w=640&h=480", "must be finite"},
        {"quellcast://record?x=1e300&y=0&w=640&h=480", "must be finite"},
        {"quellcast://record?x=0&y=0&w=0&h=480", "must be above zero"},
        {"quellcast://record?x=0&y=0&w=640&h=-480", "must be above zero"},
        {"quellcast://record?x=0&y=0&w=640&h=480&folder=takes", "must be an absolute path"},
        {"quellcast://record?x=0&y=0&w=640&h=480&folder=~root/x", "must be an absolute path"},
        {"quellcast://record?x=0&y=0&w=640&h=480&folder=/tmp/a%00b", "control characters"},
        {"quellcast://record?x=0&y=0&w=640&h=480&name=a%0Ab", "control characters"},
        {"quellcast://record?x=0&y=0&w=640&h=480&window=a%1Bb", "control characters"},
    };
    for (const auto& [url, log] : cases) {
        const auto command = parse(url);
        ASSERT_TRUE(command && std::holds_alternative<RefusedCommand>(*command)) << url;
        const auto& line = std::get<RefusedCommand>(*command).log;
        EXPECT_TRUE(line.starts_with("remote: record ignored, ")) << line;
        // The table holds just the part of the reason that matters, so it is searched for anywhere
        // in the line.
        EXPECT_NE(line.find(log), std::string::npos) << url << " -> " << line;
    }
}

} // namespace
} // namespace qc::shell
