// A still picture's frames as the agent gets them from the server are the frames the editor
// draws: the highlight performance with its tint over the words, for the performance's length.
#include "EditorTestSupport.h"
#include "agent/client/ServerProcess.h"
#include "agent/tools/EditedFrames.h"
#include "fixtures/FixturePackage.h"
#include "platform/movie/MovieReader.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// How many pixels of the row at `y` are tinted: the first second's red paper (200, 40, 40)
// under the default tint (0.7, 0.84, 1) turns about (140, 34, 40).
int tintedPixels(const QImage& picture, int y)
{
    int tinted = 0;
    for (int x = 0; x < picture.width(); ++x) {
        const QColor p = picture.pixelColor(x, y);
        tinted += p.red() > 115 && p.red() < 165 && p.green() < 60 && p.blue() < 65;
    }
    return tinted;
}

// The mean difference of the colour channels of two pictures of one size, 0...255.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(StillPictureFrames, TheAgentsFramesOfAHighlightedStillPictureAreTheEditors)
{
    AgentHome home;
    // A one-second picture with two words on one line in its lower half, both highlighted with
    // a slow drag, so that the performance outlasts the picture's own second by far.
    fixtures::FixtureSpec spec;
    spec.name = "Still";
    spec.duration = 1;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.fps = 10;
    spec.systemSound = false;
    spec.editsText = R"({"highlights": [{"id": "1B7C9E2A-5D3F-4A60-9B8C-7D6E5F4A3B2C", "first": 0, "last": 1}],
                         "highlightSettings": {"selectSpeed": 5}})";
    auto made = fixtures::makeFixturePackage(home.recordingsFolder(), spec);
    ASSERT_TRUE(made) << made.error();
    std::ofstream(made->url(RecordingProject::DataFile::image)) << R"({
        "lines": [{"x": 0.1, "y": 0.5, "w": 0.8, "h": 0.2}],
        "words": [{"text": "alpha", "line": 0, "x": 0.1, "w": 0.35}, {"text": "beta", "line": 0, "x": 0.5, "w": 0.35}]})";

    editor::test::OpenEditor editor(*made, false, false);
    ASSERT_TRUE(editor.model) << editor.error;
    ASSERT_TRUE(editor.model->script());
    ASSERT_EQ(editor.model->script()->passes.size(), 1u);
    const auto pass = editor.model->script()->passes[0];
    ASSERT_GT(pass.down, 1.0) << "the pass comes after the picture's own second";
    // Half way through the drag, and once the selection is made.
    const std::vector<double> times{(pass.down + pass.up) / 2, pass.up + 0.2};
    auto drawn = agent::renderEditedFrames(editor.model->snapshot(), times, kWidth, {});
    ASSERT_TRUE(drawn) << drawn.error().message;

    ServerProcess server(home.environment());
    server.call(1, "get_edited_frames", {{"id", "Still"}, {"times", times}, {"max_width", kWidth}});
    const json response = server.awaitResponse(1, std::chrono::minutes(2));
    ASSERT_FALSE(isToolError(response)) << response.dump();
    const json& content = response["result"]["content"];
    ASSERT_EQ(content.size(), 2 * times.size()) << response.dump();

    // Just inside the top of the line, above where the pointer is drawn.
    const int row = int(0.53 * kHeight);
    std::vector<int> tinted;
    for (std::size_t i = 0; i < times.size(); ++i) {
        ASSERT_TRUE((*drawn)[i]) << times[i];
        const QImage& editors = *(*drawn)[i];
        const QImage agents = QImage::fromData(
            QByteArray::fromBase64(QByteArray::fromStdString(content[2 * i + 1].value("data", ""))), "JPEG");
        ASSERT_EQ(agents.size(), editors.size()) << times[i];
        const int inEditor = tintedPixels(editors, row);
        const int inAgent = tintedPixels(agents, row);
        const double difference = meanDifference(agents, editors);
        std::printf("at %.2f s: tinted %d (editor) and %d (agent) pixels of the row, mean difference %.2f\n", times[i],
                    inEditor, inAgent, difference);
        EXPECT_NEAR(inAgent, inEditor, 4) << times[i];
        // What the picture's compression changes, and no more.
        EXPECT_LT(difference, 3.0) << times[i];
        tinted.push_back(inEditor);
    }
    EXPECT_GT(tinted[0], 0) << "the drag is under way";
    EXPECT_GT(tinted[1], tinted[0]) << "and then done";
    // The label's recording time runs on the performance's clock, past the picture's second.
    EXPECT_EQ(content[2].value("text", ""), QString::asprintf("%.2f s of the video (%.2f s of the recording)", times[1],
                                                              times[1]).toStdString());

    // A clip of the pass is exported whole, though it lies past the picture's own second.
    server.call(2, "export_clip", {{"id", "Still"}, {"start", pass.down}, {"end", pass.up}, {"path", "~/pass.mp4"}});
    const json exported = server.awaitResponse(2, std::chrono::minutes(2));
    ASSERT_FALSE(isToolError(exported)) << exported.dump();
    auto clip = movie::MovieReader::open(home.home() / "pass.mp4", 1);
    ASSERT_TRUE(clip) << clip.error().message;
    EXPECT_NEAR((*clip)->info().duration, pass.up - pass.down, 0.15);

    // The agent's edits are made on the performance too: a zoom on the pass is taken, and one
    // past the performance's end is refused with its real length.
    server.call(3, "add_zoom", {{"id", "Still"}, {"start", pass.down}, {"end", pass.up}, {"scale", 2}});
    const json zoomed = server.awaitResponse(3);
    ASSERT_FALSE(isToolError(zoomed)) << zoomed.dump();
    const double length = editor.model->script()->duration;
    server.call(4, "add_zoom", {{"id", "Still"}, {"start", length - 0.2}, {"end", length + 1}});
    const json late = server.awaitResponse(4);
    ASSERT_TRUE(isToolError(late));
    EXPECT_EQ(firstText(late), "Times must be within the recording (0 to " + QString::number(length, 'f', 2).toStdString()
                                   + " s).");
    auto saved = EditStore::load(*made);
    ASSERT_TRUE(saved && *saved);
    ASSERT_EQ((**saved).zooms.size(), 1u);
    EXPECT_NEAR((**saved).zooms[0].start, pass.down, 1e-6);
}

} // namespace
} // namespace qc::test
