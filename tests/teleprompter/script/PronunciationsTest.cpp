#include "teleprompter/script/Pronunciations.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace qc::teleprompter {
namespace {

std::string phonesOf(std::initializer_list<std::string_view> symbols)
{
    std::string phones;
    for (const std::string_view symbol : symbols)
        phones.push_back(Phones::of(symbol));
    return phones;
}

TEST(Pronunciations, ReadsTheFirstPronunciationUnderTheNormalForm)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.path().toStdString() + "/words.dict";
    std::ofstream(file) << "don't D OW1 N T\ndon't(2) D OW1 N\ntwelve T W EH1 L V\nfour F AO1 R\n"
                           "oh OW1\nbroken\n";
    const Pronunciations sounds = Pronunciations::read(file);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.phones(QStringLiteral("dont")), phonesOf({"D", "OW", "N", "T"}));
    EXPECT_EQ(sounds.phones(QStringLiteral("twelve")), phonesOf({"T", "W", "EH", "L", "V"}));
    // A number in digits sounds as it is commonly read; one with a word the dictionary lacks has none.
    EXPECT_EQ(sounds.phones(QStringLiteral("4")), phonesOf({"F", "AO", "R"}));
    EXPECT_EQ(sounds.phones(QStringLiteral("12")), sounds.phones(QStringLiteral("twelve")));
    EXPECT_FALSE(sounds.phones(QStringLiteral("14")).has_value());
    EXPECT_FALSE(sounds.phones(QStringLiteral("broken")).has_value());
    EXPECT_FALSE(sounds.phones(QStringLiteral("absent")).has_value());
    EXPECT_TRUE(Pronunciations::read(dir.path().toStdString() + "/none.dict").empty());
}

TEST(Phones, AlignedLikeness)
{
    const std::string meet = phonesOf({"T", "W", "EH", "L", "V", "AH", "V", "AH", "S", "M", "IY", "T"});
    struct Case {
        std::string heard;
        float atLeast;
        float below;
    };
    const Case cases[] = {
        {meet, 1.0f, 1.01f},
        // "will got was week" for "twelve of us meet": vowels and consonants of a kind go together.
        {phonesOf({"W", "IH", "L", "G", "AA", "T", "W", "AA", "Z", "W", "IY", "K"}), 0.5f, 0.9f},
        // Begun a few phones into the stretch, and ending before it does.
        {phonesOf({"EH", "L", "V", "AH", "V"}), 1.0f, 1.01f},
        // Sounds with nothing in common.
        {phonesOf({"SH", "UW", "SH", "UW"}), 0.0f, 0.45f},
        {"", 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        const float likeness = Phones::alignedLikeness(c.heard, meet);
        EXPECT_GE(likeness, c.atLeast) << c.heard.size() << " phones";
        EXPECT_LT(likeness, c.below) << c.heard.size() << " phones";
    }
    EXPECT_EQ(Phones::of("AH0"), Phones::of("AH"));
    EXPECT_TRUE(Phones::isVowel(Phones::of("IY1")));
    EXPECT_FALSE(Phones::isVowel(Phones::of("NG")));
    EXPECT_EQ(Phones::of("QQ"), 0);
}

} // namespace
} // namespace qc::teleprompter
