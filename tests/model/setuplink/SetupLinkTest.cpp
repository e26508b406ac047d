/*
 * Checks the request links that start a setup, the reply file such a link names, and the JSON
 * answer. A request is turned into a link and parsed back, wrong links must parse to nothing, and
 * reply files are tied to the folder in XDG_RUNTIME_DIR, so tests that make one point that
 * variable at a temporary folder first.
 */
#include "model/setuplink/SetupLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qc::setuplink {
namespace {

TEST(SetupLink, LinkGivesBackExactlyWhatWasPutIn)
{
    // The variable has to be set before newReplyFile() runs, because that call takes its folder
    // from it.
    test::TempDir runtime;
    test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    const Request request{
        "setup",
        {{"microphone", "Built-in Mic & \"USB\" 100% = ok+?#/"}, {"camera", "Kamera \u00e9 \u2014 HD"}, {"a=b&c", ""}},
        newReplyFile(),
        Uuid::make(),
    };
    // The names hold characters that also separate the parts of a link (&, =, ?, #, %), so the
    // round trip works only if keys and values are both escaped. The device that is listed first
    // also comes first in the link, and the id ends it.
    const std::string link = request.link();
    EXPECT_TRUE(link.starts_with("quellcast://setup?microphone="));
    EXPECT_NE(link.find("&reply="), std::string::npos);
    EXPECT_TRUE(link.ends_with("&id=" + request.id.string()));
    EXPECT_EQ(Request::parse(link), request);
}

TEST(SetupLink, ParseRefusesWhatIsNotARequest)
{
    // In order: a foreign scheme, no action, no query at all, no reply, and an id that is not a
    // UUID.
    for (const char* link : {"https://setup?reply=/x&id=6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B", "quellcast://?reply=/x&id=6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B",
                             "quellcast://setup", "quellcast://setup?id=6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B",
                             "quellcast://setup?reply=/x&id=nope"})
        EXPECT_FALSE(Request::parse(link)) << link;
}

TEST(SetupLink, ReplyFilesLiveOnlyInTheRuntimeFolder)
{
    test::TempDir runtime;
    test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    const auto file = newReplyFile();
    EXPECT_EQ(file.parent_path(), runtime.path());
    EXPECT_TRUE(isReplyFile(file));
    // The file must lie directly in the folder; a matching name in a subfolder or elsewhere is not
    // enough, nor is the right prefix with a wrong rest.
    EXPECT_FALSE(isReplyFile(runtime.path() / "sub" / file.filename()));
    EXPECT_FALSE(isReplyFile(std::filesystem::path("/tmp") / file.filename()));
    EXPECT_FALSE(isReplyFile(runtime.path() / "quellcast-setup-x.json"));
    EXPECT_FALSE(isReplyFile(runtime.path() / "other.json"));
}

TEST(SetupLink, AnswerIsAJsonObjectOnly)
{
    EXPECT_EQ(parseAnswer(R"({"camera": {"on": true}})"), nlohmann::json::parse(R"({"camera": {"on": true}})"));
    // Broken JSON must come back as no answer, not as an exception, which would fail the test.
    for (const char* bytes : {"", "[]", "\"text\"", "3", "{\"half\": "})
        EXPECT_FALSE(parseAnswer(bytes)) << bytes;
}

} // namespace
} // namespace qc::setuplink
