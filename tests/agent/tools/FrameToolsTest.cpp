// The pictures the frame tools send, decoded again: which picture of the take each one shows.
#include "agent/client/ServerProcess.h"
#include "agent/tools/ToolTakes.h"
#include "fixtures/FramePattern.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <array>

namespace qc::test {
namespace {

using json = nlohmann::json;

// A 4 s take at 10 pictures a second, and the same take with the second 1...2 cut.
class FrameTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeToolTake(home.recordingsFolder(), "Raw", 320, 180, false));
        ASSERT_TRUE(makeToolTake(home.recordingsFolder(), "Cut", 320, 180, true));
    }

    static QImage decoded(const json& item)
    {
        EXPECT_EQ(item.value("type", ""), "image");
        EXPECT_EQ(item.value("mimeType", ""), "image/jpeg");
        return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(item.value("data", ""))), "JPEG");
    }

    AgentHome home;
};

TEST_F(FrameTools, FramesShowThePictureAtOrJustAfterEachTime)
{
    ServerProcess server(home.environment());
    // -2 s gives the first picture; 1.95 s lies between pictures 19 and 20 and gives 20, never
    // the earlier one; 3.99 s is past the last picture's start and gives the last one.
    server.call(1, "get_frames", {{"id", "Raw"}, {"times", {0.5, -2, 1.95, 2.5, 3.99}}});
    const json response = server.awaitResponse(1);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    const json& content = response["result"]["content"];
    ASSERT_EQ(content.size(), 10u);
    const std::vector<std::pair<std::string, int>> expected{
        {"t = 0.50 s", 5}, {"t = -2.00 s", 0}, {"t = 1.95 s", 20}, {"t = 2.50 s", 25}, {"t = 3.99 s", 39}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(content[2 * i].value("text", ""), expected[i].first);
        const QImage frame = decoded(content[2 * i + 1]);
        ASSERT_FALSE(frame.isNull()) << expected[i].first;
        EXPECT_EQ(frame.size(), QSize(320, 180)) << "a frame is never scaled up";
        EXPECT_EQ(fixtures::readFrameNumber(frame), expected[i].second) << expected[i].first;
        const QColor below = frame.pixelColor(160, 120);
        EXPECT_EQ(fixtures::nearestSecondColour(below.red(), below.green(), below.blue()), expected[i].second / 10)
            << expected[i].first;
    }
}

TEST_F(FrameTools, FramesInEditedTimeWidthsAndGrid)
{
    ServerProcess server(home.environment());
    // 1.5 s of the edited video is 2.5 s of the take: the cut took the second 1...2.
    server.call(1, "get_frames", {{"id", "Cut"}, {"times", {1.5}}, {"timebase", "OUTPUT"}, {"max_width", 200}});
    json response = server.awaitResponse(1);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    json content = response["result"]["content"];
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content[0].value("text", ""), "1.50 s of the video (2.50 s of the recording)");
    QImage frame = decoded(content[1]);
    EXPECT_EQ(frame.size(), QSize(200, 113));
    EXPECT_EQ(fixtures::readFrameNumber(frame), 25);

    // Widths below 160 are raised to 160; ten times give the first eight frames.
    server.call(2, "get_frames", {{"id", "Raw"}, {"times", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}}, {"max_width", 20}});
    response = server.awaitResponse(2);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    content = response["result"]["content"];
    ASSERT_EQ(content.size(), 16u);
    EXPECT_EQ(decoded(content[15]).size(), QSize(160, 90));

    // The grid's centre lines are drawn over the picture.
    server.call(3, "get_frames", {{"id", "Raw"}, {"times", {0.5}}, {"grid", true}});
    response = server.awaitResponse(3);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    frame = decoded(response["result"]["content"][1]);
    ASSERT_EQ(frame.size(), QSize(320, 180));
    const QColor plain = frame.pixelColor(100, 130);
    const QColor centre = frame.pixelColor(160, 130);
    EXPECT_GT(std::abs(centre.red() - plain.red()) + std::abs(centre.green() - plain.green()) +
                  std::abs(centre.blue() - plain.blue()),
              60);
}

TEST_F(FrameTools, ContactSheetShowsTheMiddleOfEachSlice)
{
    ServerProcess server(home.environment());
    // Slices of 1 s: pictures at 0.5, 1.5, 2.5 and 3.5 s, in 2 columns of 480-wide cells with a
    // 22-pixel label band above each picture.
    server.call(1, "get_contact_sheet", {{"id", "Raw"}, {"start", -5}, {"end", 99}, {"count", 2}});
    json response = server.awaitResponse(1);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    ASSERT_EQ(response["result"]["content"].size(), 1u);
    QImage sheet = decoded(response["result"]["content"][0]);
    ASSERT_EQ(sheet.size(), QSize(960, (270 + 22) * 2));
    for (int i = 0; i < 4; ++i) {
        const QColor middle = sheet.pixelColor(480 * (i % 2) + 240, 292 * (i / 2) + 22 + 200);
        EXPECT_EQ(fixtures::nearestSecondColour(middle.red(), middle.green(), middle.blue()), i) << "cell " << i;
    }

    // At most 24 cells, in 4 columns.
    server.call(2, "get_contact_sheet", {{"id", "Raw"}, {"count", 100}});
    response = server.awaitResponse(2);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    sheet = decoded(response["result"]["content"][0]);
    EXPECT_EQ(sheet.size(), QSize(1920, 292 * 6));
}

TEST_F(FrameTools, EditedFramesFollowTheCut)
{
    const auto secondShown = [](const QImage& picture, int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return fixtures::nearestSecondColour(c.red(), c.green(), c.blue());
    };
    ServerProcess server(home.environment());
    // Ten times give eight frames; 1.5 s of the edited video is 2.5 s of the take.
    server.call(1, "get_edited_frames",
                {{"id", "Cut"}, {"times", {0.5, 1.5, 0, 0, 0, 0, 0, 0, 0, 0}}, {"max_width", 300}});
    json response = server.awaitResponse(1, std::chrono::minutes(2));
    ASSERT_FALSE(isToolError(response)) << response.dump();
    json content = response["result"]["content"];
    ASSERT_EQ(content.size(), 16u);
    EXPECT_EQ(content[0].value("text", ""), "0.50 s of the video (0.50 s of the recording)");
    EXPECT_EQ(content[2].value("text", ""), "1.50 s of the video (2.50 s of the recording)");
    QImage frame = decoded(content[1]);
    ASSERT_FALSE(frame.isNull());
    EXPECT_LE(frame.width(), 300);
    EXPECT_EQ(secondShown(frame, frame.width() / 2, frame.height() * 2 / 3), 0);
    frame = decoded(content[3]);
    EXPECT_EQ(secondShown(frame, frame.width() / 2, frame.height() * 2 / 3), 2);

    // A sheet takes both ends: 0, 0.833, 1.667 and 2.5 s, that is 0, 0.833, 2.667 and 3.5 s of
    // the take.
    server.call(2, "get_edited_frames", {{"id", "Cut"}, {"start", 0}, {"end", 2.5}, {"count", 2}});
    response = server.awaitResponse(2, std::chrono::minutes(2));
    ASSERT_FALSE(isToolError(response)) << response.dump();
    content = response["result"]["content"];
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content[0].value("text", ""), "4 frames of the edited video from 0.000 to 2.500 s (recording 0.00 to "
                                            "3.50 s), left to right, top to bottom.");
    const QImage sheet = decoded(content[1]);
    ASSERT_EQ(sheet.width(), 960);
    const int cell = sheet.height() / 2;
    const std::array<int, 4> seconds{0, 0, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(secondShown(sheet, 480 * (i % 2) + 240, cell * (i / 2) + 22 + (cell - 22) * 2 / 3), seconds[i])
            << "cell " << i;
}

} // namespace
} // namespace qc::test
