/*
 * Checks that a Uuid survives the round trip through its 36-character text, that malformed text
 * gives no value, and that identifiers made from a name repeat while freshly made ones differ.
 * Also checks that Result holds either a value or an error.
 */
#include "base/Result.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <string>

namespace qc {

TEST(Uuid, WritesUpperCaseAndReadsEitherCase)
{
    const Uuid id = Uuid::make();
    const std::string text = id.string();
    ASSERT_EQ(text.size(), 36u);
    for (char c : text)
        EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
    EXPECT_EQ(Uuid::parse(text), id);

    std::string lower = text;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Uuid::parse(lower), id);
}

TEST(Uuid, RefusesTextThatIsNotAnIdentifier)
{
    // Braces are refused, and so are text one digit short and text ending in G, which is no
    // hexadecimal digit.
    for (const char* bad : {"", "xyz", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    EXPECT_TRUE(Uuid::parse("00000000-0000-0000-0000-000000000000")->isNull());
}

TEST(Uuid, NameBasedIdentifiersAreStable)
{
    EXPECT_EQ(Uuid::fromName("zoom 1.5 2.5"), Uuid::fromName("zoom 1.5 2.5"));
    EXPECT_NE(Uuid::fromName("zoom 1.5 2.5"), Uuid::fromName("zoom 1.5 2.6"));
    EXPECT_NE(Uuid::make(), Uuid::make());
}

TEST(Result, CarriesAValueOrAnError)
{
    Result<int, std::string> good = 3;
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 3);
    Result<int, std::string> bad = fail(std::string("no"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "no");
    EXPECT_EQ(bad.value_or(7), 7);

    Result<void, std::string> done;
    EXPECT_TRUE(done);
    Result<void, std::string> failed = fail(std::string("disk full"));
    EXPECT_EQ(failed.error(), "disk full");
}

} // namespace qc
