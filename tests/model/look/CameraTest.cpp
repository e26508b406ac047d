/*
 * Checks how camera settings and camera sections are read from JSON and written back, how a list
 * of sections is normalised, and how legacy blocks turn into sections. Expected lists are mostly
 * written as pairs of start and mode, to which spans() reduces the real sections. Ids and cuts are
 * checked separately where they matter.
 */
#include "model/look/CameraSection.h"
#include "model/look/CameraSettings.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using nlohmann::json;
using Mode = CameraSection::Mode;

// Leaves out id and cut, so an expected list can be written down without knowing the ids.
struct Span {
    double start;
    Mode mode;
    bool operator==(const Span&) const = default;
};

std::vector<Span> spans(const std::vector<CameraSection>& sections)
{
    std::vector<Span> out;
    for (const auto& s : sections)
        out.push_back({s.start, s.mode});
    return out;
}

// The id stays as the constructor sets it; a test that needs it keeps the section in a variable,
// as at4 below.
CameraSection section(double start, Mode mode, bool cut = false)
{
    CameraSection s;
    s.start = start;
    s.mode = mode;
    s.cut = cut;
    return s;
}

TEST(CameraSettingsTest, ShapeCornerAndAnimationNeverFailTheRecord)
{
    auto read = [](const char* text) { return CameraSettings::fromJson(json::parse(text)); };
    // An unknown name or a wrong type for the shape falls back to the circle, and an unknown
    // corner to the bottom right. "Rounded" is accepted as another name for the square.
    EXPECT_EQ(read(R"({"shape": "Rounded"})")->shape, CameraSettings::Shape::square);
    EXPECT_EQ(read(R"({"shape": "Rectangle"})")->shape, CameraSettings::Shape::rectangle);
    EXPECT_EQ(read(R"({"shape": "Oval"})")->shape, CameraSettings::Shape::circle);
    EXPECT_EQ(read(R"({"shape": 3})")->shape, CameraSettings::Shape::circle);
    EXPECT_EQ(read(R"({"corner": "Middle"})")->corner, CameraSettings::Corner::bottomRight);
    EXPECT_EQ(read(R"({"hideAnimation": "Slide to side"})")->hideAnimation, CameraSettings::HideAnimation::slideSide);
    // The tolerance ends here: a wrong type for size or mirror fails the whole record.
    EXPECT_FALSE(read(R"({"size": "big"})"));
    EXPECT_FALSE(read(R"({"mirror": "yes"})"));
    EXPECT_EQ(read(R"({"faceX": 0.4})")->faceX, 0.4);
}

TEST(CameraSettingsTest, WritesSquareNeverRoundedAndFaceOnlyWhenKnown)
{
    CameraSettings s;
    s.shape = CameraSettings::Shape::square;
    const json j = s.toJson();
    EXPECT_EQ(j["shape"], "Square");
    EXPECT_FALSE(j.contains("faceX"));
    EXPECT_EQ(j.size(), 10u);
    // The round trip is made with faceX set, since the key is absent from the JSON otherwise.
    s.faceX = 0.3;
    EXPECT_EQ(*CameraSettings::fromJson(s.toJson()), s);
}

TEST(CameraSectionTest, ReadingAndWriting)
{
    auto read = [](const char* text) { return CameraSection::fromJson(json::parse(text)); };
    // A missing start, an unknown mode or an unreadable id fails the section, while a missing mode
    // reads as picture and a missing id is accepted.
    EXPECT_FALSE(read(R"({"mode": "Split"})"));
    EXPECT_FALSE(read(R"({"start": 1, "mode": "Sideways"})"));
    EXPECT_FALSE(read(R"({"start": 1, "id": "not an id"})"));
    EXPECT_EQ(read(R"({"start": 1})")->mode, Mode::picture);

    const auto s = section(2, Mode::split);
    // The cut is written only when true, so the round trip below relies on a missing key reading
    // as false.
    EXPECT_FALSE(s.toJson().contains("cut"));
    EXPECT_EQ(section(2, Mode::split, true).toJson()["cut"], true);
    EXPECT_EQ(*CameraSection::fromJson(s.toJson()), s);
}

TEST(CameraSectionTest, Normalized)
{
    // Even an empty list gives one section, so there is a mode from time 0 on.
    const auto empty = CameraSection::normalized({});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(spans(empty), (std::vector<Span>{{0, Mode::picture}}));
    EXPECT_FALSE(empty[0].cut);

    // The input is out of order, and 4.000 and 4.005 are close enough to become one section. It
    // keeps the start and id of the earlier one but takes the mode and cut of the later one.
    auto at4 = section(4.000, Mode::split);
    const auto merged = CameraSection::normalized({section(4.005, Mode::hidden, true), section(0, Mode::picture), at4});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[1].id, at4.id);
    EXPECT_EQ(merged[1].start, 4.000);
    EXPECT_EQ(merged[1].mode, Mode::hidden);
    EXPECT_TRUE(merged[1].cut);

    // The first section starts at 3 and is pulled back to 0, so its mode also covers the time
    // before it.
    EXPECT_EQ(spans(CameraSection::normalized({section(3, Mode::fullscreen), section(5, Mode::picture)})),
              (std::vector<Span>{{0, Mode::fullscreen}, {5, Mode::picture}}));

    // Sections before the recording's start all take effect at 0, where the last of them wins;
    // the result normalises to itself.
    const auto early = CameraSection::normalized(
        {section(0, Mode::split), section(-4, Mode::hidden, true), section(-2, Mode::fullscreen), section(0.005, Mode::picture)});
    EXPECT_EQ(spans(early), (std::vector<Span>{{0, Mode::picture}}));
    // Compares whole sections, not spans, so a second pass may not change an id or a cut either.
    EXPECT_EQ(CameraSection::normalized(early), early);
}

TEST(CameraSectionTest, FromLegacyBlocks)
{
    // The two flags choose the base mode that fills the time outside the blocks: hidden when not
    // visible, fullscreen when both are set, otherwise picture.
    auto settings = [](bool visible, bool fullscreen) {
        CameraSettings s;
        s.visible = visible;
        s.fullscreen = fullscreen;
        return s;
    };
    struct Case {
        std::vector<LegacyCameraBlock> blocks;
        CameraSettings settings;
        std::vector<Span> expected;
    };
    // Where blocks overlap, the earlier one keeps its full length: with 1 to 4 fullscreen and 3 to
    // 6 hidden, hidden begins at 4 and the base mode returns at 6. Blocks of no or negative
    // length, such as 3 to 3 and 5 to 4, leave no trace.
    const Case cases[] = {
        {{}, settings(false, false), {{0, Mode::hidden}}},
        {{}, settings(true, true), {{0, Mode::fullscreen}}},
        {{{2, 5, Mode::hidden}}, settings(true, false), {{0, Mode::picture}, {2, Mode::hidden}, {5, Mode::picture}}},
        {{{1, 4, Mode::fullscreen}, {3, 6, Mode::hidden}},
         settings(true, false),
         {{0, Mode::picture}, {1, Mode::fullscreen}, {4, Mode::hidden}, {6, Mode::picture}}},
        // A block in the base mode adds nothing of its own but still cuts off the next one.
        {{{1, 4, Mode::picture}, {2, 6, Mode::split}}, settings(true, false), {{0, Mode::picture}, {4, Mode::split}, {6, Mode::picture}}},
        {{{3, 3, Mode::split}, {5, 4, Mode::hidden}}, settings(true, false), {{0, Mode::picture}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spans(CameraSection::sections(c.blocks, c.settings)), c.expected);

    // Converting the same blocks again gives the same ids, so a merge pairs them up.
    const std::vector<LegacyCameraBlock> blocks{{2, 5, Mode::hidden}};
    EXPECT_EQ(CameraSection::sections(blocks, CameraSettings()), CameraSection::sections(blocks, CameraSettings()));
}

TEST(CameraSectionTest, LegacyBlockNeedsAllThreeKeys)
{
    EXPECT_TRUE(LegacyCameraBlock::fromJson(json::parse(R"({"start":1,"end":2,"mode":"Split"})")));
    // Unlike a section, a block without a mode is refused instead of read as picture.
    EXPECT_FALSE(LegacyCameraBlock::fromJson(json::parse(R"({"start":1,"end":2})")));
    EXPECT_FALSE(LegacyCameraBlock::fromJson(json::parse(R"({"start":1,"mode":"Split"})")));
}

} // namespace
} // namespace qc
