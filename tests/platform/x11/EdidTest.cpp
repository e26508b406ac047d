/*
 * Checks how a monitor's EDID block becomes a title for the user. `edidBlock` builds valid blocks,
 * which the tests parse as they are or damage first. The parsed maker code is then looked up in a
 * list file, and maker, model and output name are combined into the title.
 */
#include "platform/x11/Edid.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace qc::x11 {
namespace {

// A base EDID block for the maker's PNP id, with a name descriptor when `name` is given.
std::vector<std::uint8_t> edidBlock(const std::string& maker, std::optional<std::string> name)
{
    std::vector<std::uint8_t> block(128, 0);
    const std::uint8_t header[8] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
    std::copy(std::begin(header), std::end(header), block.begin());
    // Three letters are packed into five bits each, with A as 1. "DEL" is 4, 5, 12, which gives
    // 4096 + 160 + 12 = 0x10AC, stored high byte first as 0x10, 0xAC.
    const unsigned id = ((maker[0] - 'A' + 1) << 10) | ((maker[1] - 'A' + 1) << 5) | (maker[2] - 'A' + 1);
    block[8] = std::uint8_t(id >> 8);
    block[9] = std::uint8_t(id & 0xff);
    // A timing descriptor first, as monitors have, then a serial number, then the name.
    block[54] = 0x02;
    // Descriptors are 18 bytes long and start at 54, 72 and 90. Byte 3 holds the kind: 0xff for a
    // serial number, 0xfc for a name.
    block[72 + 3] = 0xff;
    if (name) {
        block[90 + 3] = 0xfc;
        std::string text = *name + "\n";
        // The text field has 13 bytes: the name, a newline that ends it, then spaces. Longer names
        // are cut.
        text.resize(13, ' ');
        std::copy(text.begin(), text.end(), block.begin() + 95);
    }
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += block[std::size_t(i)];
    // Makes all 128 bytes add up to a multiple of 256. The outer remainder turns 256 into 0 when
    // the sum is already one.
    block[127] = std::uint8_t((256 - sum % 256) % 256);
    return block;
}

TEST(Edid, ReadsTheMakerAndTheMonitorName)
{
    const auto names = parseEdid(edidBlock("GSM", "LG HDR 4K"));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->maker, "GSM");
    EXPECT_EQ(names->model, "LG HDR 4K");
    EXPECT_EQ(parseEdid(edidBlock("DEL", std::nullopt))->model, "");

    auto broken = edidBlock("DEL", "U2720Q");
    // Turns the Q of the name into a P, so only the checksum can tell.
    broken[100] ^= 1;
    EXPECT_FALSE(parseEdid(broken)) << "a wrong checksum";
    EXPECT_FALSE(parseEdid(std::vector<std::uint8_t>(broken.begin(), broken.begin() + 127)));
    broken = edidBlock("DEL", "U2720Q");
    broken[0] = 1;
    EXPECT_FALSE(parseEdid(broken)) << "no header";
}

TEST(Edid, TheTitleNamesTheMakerOnceAndFallsBackToTheOutput)
{
    qc::test::TempDir temp;
    const auto list = temp.path() / "pnp.ids";
    std::ofstream(list) << "DEL\tDell Inc.\nGSM\tLG Electronics\nSAM\tSamsung Electric Company\nHWP\tHewlett Packard\n";
    struct Case {
        std::string maker;
        std::optional<std::string> model;
        std::string title;
    };
    // The maker is left out when the model already starts with it, whatever the case of the
    // letters, and "Electric Company" is dropped from Samsung's name. An unlisted maker leaves the
    // model alone, and without a model the output's name is used.
    const std::vector<Case> cases{
        {"DEL", "DELL U2720Q", "DELL U2720Q"},
        {"GSM", "LG HDR 4K", "LG HDR 4K"},
        {"SAM", "S24F350", "Samsung S24F350"},
        {"HWP", "Z27", "Hewlett Packard Z27"},
        {"ZZZ", "Studio", "Studio"},
        {"DEL", std::nullopt, "HDMI-1"},
    };
    for (const Case& c : cases) {
        const auto edid = parseEdid(edidBlock(c.maker, c.model));
        EXPECT_EQ(monitorTitle(edid, makerName(edid->maker, list), "HDMI-1"), c.title) << c.maker;
    }
    EXPECT_EQ(monitorTitle(std::nullopt, std::nullopt, "eDP-1"), "eDP-1");
    EXPECT_FALSE(makerName("DEL", temp.path() / "missing.ids"));
}

} // namespace
} // namespace qc::x11
