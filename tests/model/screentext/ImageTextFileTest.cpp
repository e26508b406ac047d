/*
 * Checks how ImageText is read from and written to JSON, with small files written to a temporary
 * folder. A good layout must come back unchanged after being written, and unknown keys are passed
 * over. Bad input gives an empty optional instead of part of a layout. The helpers build the JSON
 * around a shared pair of lines, so a case can spell out just the words it is about.
 */
#include "model/screentext/ImageText.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace qc {
namespace {

// The temporary stream is closed, and so flushed, at the end of its statement, before the file is
// read. The folder goes when this returns, so the result can't depend on the file any more.
std::optional<ImageText> readText(const std::string& content)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.path().toStdString() + "/image.cast";
    std::ofstream(file, std::ios::binary) << content;
    return ImageText::read(file);
}

// Two lines, so 0 and 1 are the valid line indices, and 2 is the first one out of range.
const std::string goodLines = R"("lines": [{"x": 0, "y": 0, "w": 1, "h": 0.1}, {"x": 0, "y": 0.2, "w": 1, "h": 0.1}])";

// The words are pasted in unchecked, so a case can pass entries that are malformed.
std::string withWords(const std::string& words)
{
    return "{" + goodLines + R"(, "words": )" + words + "}";
}

TEST(ImageTextFileTest, ReadsTheLayoutAndWritesTheSameKeys)
{
    auto text = readText(withWords(R"([{"text": "Hi", "line": 0, "x": 0.1, "w": 0.2, "extra": true},
                                       {"text": "there", "line": 1, "x": 0.1, "w": 0.3}])"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->words.size(), 2u);
    EXPECT_EQ(text->words[1].text, "there");
    EXPECT_EQ(text->lines[1].y, 0.2);
    // The round trip goes through the parsed form and must also hold for the file's "extra" key,
    // which has no place in the layout.
    auto again = ImageText::fromJson(text->toJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *text);
}

// Files made elsewhere: anything off is refused whole, never read out of range.
TEST(ImageTextFileTest, RefusesHostileFiles)
{
    struct Case {
        const char* what;
        std::string content;
    };
    // Valid JSON with spaces after it, so its size is the one reason to refuse it: the spaces
    // alone reach maxFileSize and the layout comes on top.
    const std::string padded = withWords("[]") + std::string(ImageText::maxFileSize, ' ');
    // 200 lists opened and never closed, which must end in a refusal and not in ever deeper
    // recursion.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "[";
    const Case cases[] = {
        {"not JSON", "{lines"},
        {"a list at the top", "[]"},
        {"no words", "{" + goodLines + "}"},
        {"no lines", R"({"words": []})"},
        {"lines not a list", R"({"lines": {}, "words": []})"},
        {"line without h", R"({"lines": [{"x": 0, "y": 0, "w": 1}], "words": []})"},
        {"word without text", withWords(R"([{"line": 0, "x": 0, "w": 0.1}])")},
        {"text not a string", withWords(R"([{"text": 5, "line": 0, "x": 0, "w": 0.1}])")},
        {"line index as text", withWords(R"([{"text": "a", "line": "0", "x": 0, "w": 0.1}])")},
        {"line index with a fraction", withWords(R"([{"text": "a", "line": 0.5, "x": 0, "w": 0.1}])")},
        {"line index past the lines", withWords(R"([{"text": "a", "line": 2, "x": 0, "w": 0.1}])")},
        {"huge line index", withWords(R"([{"text": "a", "line": 1e30, "x": 0, "w": 0.1}])")},
        {"negative line index", withWords(R"([{"text": "a", "line": -1, "x": 0, "w": 0.1}])")},
        {"lines going back", withWords(R"([{"text": "a", "line": 1, "x": 0, "w": 0.1}, {"text": "b", "line": 0, "x": 0, "w": 0.1}])")},
        {"number too large to be finite", withWords(R"([{"text": "a", "line": 0, "x": 1e999, "w": 0.1}])")},
        {"negative width", withWords(R"([{"text": "a", "line": 0, "x": 0, "w": -0.1}])")},
        {"negative height", R"({"lines": [{"x": 0, "y": 0, "w": 1, "h": -1}], "words": []})"},
        {"nested without end", deep},
        {"larger than any layout", padded},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readText(c.content)) << c.what;

    QTemporaryDir dir;
    // The folder exists but nothing was written into it.
    EXPECT_FALSE(ImageText::read(dir.path().toStdString() + "/image.cast")) << "missing file";
    // A folder's path can exist and still not be readable as a file, so this must fail like a
    // missing one.
    EXPECT_FALSE(ImageText::read(dir.path().toStdString())) << "a folder";
}

} // namespace
} // namespace qc
