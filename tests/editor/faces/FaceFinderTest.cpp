/*
 * Tests the way from a webcam movie to a face position and its cache. Pictures are drawn in code,
 * made into short movies by the ffmpeg program, which must be on the path, and searched by the
 * OpenCV detector or by a counting one with fixed answers. The finder leaves its result in the
 * package's face file, so the tests look at that file as well as at the returned value. The last
 * test covers turning pictures upright, which needs a movie with a display matrix.
 */
#include "editor/faces/FaceFinder.h"
#include "editor/faces/UprightFrames.h"
#include "platform/files/ReadFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>

#include <fstream>

namespace qc::editor {
namespace {

// A plain drawing of a face looking at the camera, centred at `centreX` (a fraction of the
// width): light skin, darker brows, eyes and mouth, the contrasts a frontal-face detector keys on.
QImage drawnFace(int width, int height, double centreX)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(70, 70, 70));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Sizes scale with the height alone, so the face keeps its shape in any picture. At height 360
    // a unit is 1.125 pixels and the face is 175.5 pixels wide and 225 high.
    const double unit = height / 320.0;
    const QPointF c(centreX * width, height * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 185, 160));
    p.drawEllipse(c, 78 * unit, 100 * unit);
    p.setBrush(QColor(60, 40, 30));
    p.drawRect(QRectF(c.x() - 52 * unit, c.y() - 38 * unit, 34 * unit, 7 * unit));
    p.drawRect(QRectF(c.x() + 18 * unit, c.y() - 38 * unit, 34 * unit, 7 * unit));
    p.setBrush(QColor(30, 25, 25));
    p.drawEllipse(QPointF(c.x() - 34 * unit, c.y() - 18 * unit), 15 * unit, 8 * unit);
    p.drawEllipse(QPointF(c.x() + 34 * unit, c.y() - 18 * unit), 15 * unit, 8 * unit);
    p.setBrush(QColor(180, 140, 120));
    p.drawRect(QRectF(c.x() - 6 * unit, c.y() - 10 * unit, 12 * unit, 40 * unit));
    p.setBrush(QColor(110, 50, 50));
    p.drawEllipse(QPointF(c.x(), c.y() + 52 * unit), 28 * unit, 9 * unit);
    // Painting ends before the image is handed back, so no active painter still refers to it.
    p.end();
    return image;
}

faces::GrayImage gray(const QImage& image)
{
    // QImage pads each row to a multiple of four bytes, while GrayImage is filled without gaps.
    // Copying exactly width bytes per row leaves the padding out: a row 3 pixels wide takes 4
    // bytes in the QImage and 3 here.
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    faces::GrayImage out;
    out.width = g.width();
    out.height = g.height();
    for (int y = 0; y < g.height(); ++y)
        out.pixels.insert(out.pixels.end(), g.constScanLine(y), g.constScanLine(y) + g.width());
    return out;
}

TEST(FaceDetectorTest, FindsADrawnFaceAndNothingInAnEmptyPicture)
{
    auto detector = faces::FaceDetector::openCv();
    ASSERT_TRUE(detector) << detector.error();
    const auto found = (*detector)->faces(gray(drawnFace(640, 360, 0.3)));
    ASSERT_FALSE(found.empty());
    // Boxes are in fractions of the picture and x is the left edge, so half the width is added to
    // reach the centre. The tolerance of 0.05 is 32 of the 640 pixels.
    EXPECT_NEAR(found[0].x + found[0].width / 2, 0.3, 0.05);
    QImage empty(640, 360, QImage::Format_RGB32);
    empty.fill(QColor(120, 130, 140));
    EXPECT_TRUE((*detector)->faces(gray(empty)).empty());
}

// A two-second webcam movie showing `picture`, made with FFmpeg; `rotate` is FFmpeg's own
// rotation tag, which it turns into the track's display matrix.
void makeMovie(const QImage& picture, const std::filesystem::path& movie, int rotate = 0)
{
    // The still lies beside the movie under a fixed name, so the folder must exist and two movies
    // must not be made in it at once. GoogleTest's ASSERT macros need a function that returns
    // void, hence no result here.
    const auto still = movie.parent_path() / "still.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(still.string())));
    // One picture looped for 2 seconds at 8 a second gives 16 frames. With yuv420p, libx264 needs
    // an even width and height.
    QStringList args{"-loglevel", "error", "-y", "-loop", "1", "-i", QString::fromStdString(still.string()),
                     "-t", "2", "-r", "8", "-pix_fmt", "yuv420p", "-c:v", "libx264"};
    // A rotated movie takes two passes: the pictures are encoded into plain.mov, then copied with
    // the tag added. Without rotation the first pass writes the movie itself.
    const auto plain = rotate ? movie.parent_path() / "plain.mov" : movie;
    args << QString::fromStdString(plain.string());
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    std::filesystem::remove(still);
    if (!rotate)
        return;
    // The tag becomes the track's display matrix when the stream is copied.
    QProcess remux;
    remux.start("ffmpeg", {"-loglevel", "error", "-y", "-i", QString::fromStdString(plain.string()), "-c", "copy",
                           "-metadata:s:v:0", QString("rotate=%1").arg(rotate), QString::fromStdString(movie.string())});
    ASSERT_TRUE(remux.waitForFinished(60000));
    ASSERT_EQ(remux.exitCode(), 0) << remux.readAllStandardError().toStdString();
    std::filesystem::remove(plain);
}

// Counts the pictures it is shown and finds one face at a fixed place.
class CountingDetector final : public faces::FaceDetector {
public:
    std::vector<faces::FaceBox> faces(const faces::GrayImage&) override
    {
        ++calls;
        // The second box is centred at 0.5 + 0.3 / 2 = 0.65 and the first, smaller one at 0.1 +
        // 0.2 / 2 = 0.2. The cache test expects 0.65, so the finder has to choose the larger box.
        return {{0.1, 0.1, 0.2, 0.2}, {0.5, 0.2, 0.3, 0.3}};
    }
    int calls = 0;
};

RecordingProject package(const qc::test::TempDir& dir, const std::string& name)
{
    RecordingProject project{dir.path() / (name + ".quellcast")};
    std::filesystem::create_directories(project.folder);
    return project;
}

TEST(FaceFinderTest, TheCacheAnswersWhenItHoldsVersionOne)
{
    qc::test::TempDir dir;
    struct Case {
        std::string cache;
        // Empty when the finder is to report no position.
        std::optional<double> x;
        bool detects;
    };
    // Version 1 without x is a remembered "no face" and must stop a new search just as a position
    // does. Another version or text that is not JSON counts as no cache: the movie is searched and
    // the file overwritten.
    const Case cases[] = {
        {R"({"version":1})", std::nullopt, false},
        {R"({"version":1,"x":0.3})", 0.3, false},
        {R"({"version":2,"x":0.4})", 0.65, true},
        {"not json", 0.65, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto project = package(dir, "Cache" + std::to_string(n++));
        std::ofstream(project.url(RecordingProject::DataFile::face)) << c.cache;
        // The movie is there even when the cache should answer, so zero detector calls come from
        // the cache and not from a missing webcam file.
        makeMovie(drawnFace(64, 48, 0.5), project.cameraURL());
        auto detector = std::make_shared<CountingDetector>();
        FaceFinder finder(detector);
        const auto x = finder.faceX(project);
        // Ends the test on a mismatch, because the expected value is dereferenced below whenever x
        // is set.
        ASSERT_EQ(x.has_value(), c.x.has_value()) << c.cache;
        if (x) {
            EXPECT_NEAR(*x, *c.x, 1e-9) << c.cache;
        }
        EXPECT_EQ(detector->calls, c.detects ? FaceFinder::samples : 0) << c.cache;
        if (c.detects) {
            EXPECT_EQ(*files::readFile(project.url(RecordingProject::DataFile::face)), R"({"version":1,"x":0.65})");
        }
    }
    // Without a webcam file: no position and no cache.
    const auto project = package(dir, "NoCamera");
    FaceFinder finder(std::make_shared<CountingDetector>());
    EXPECT_FALSE(finder.faceX(project));
    EXPECT_FALSE(std::filesystem::exists(project.url(RecordingProject::DataFile::face)));
}

TEST(FaceFinderTest, TheMiddleOfAtLeastFourPositions)
{
    // Sorted, these are 0.2, 0.4, 0.5, 0.6: an even count gives the upper of the two middle
    // values, not their average of 0.45. Three positions are too few for an answer.
    EXPECT_EQ(FaceFinder::middle({0.2, 0.6, 0.4, 0.5}), 0.5);
    EXPECT_EQ(FaceFinder::middle({0.3, 0.1, 0.7, 0.9, 0.8}), 0.7);
    EXPECT_FALSE(FaceFinder::middle({0.3, 0.1, 0.7}));
}

TEST(FaceFinderTest, FindsTheFaceInAWebcamMovieAndRemembersWhenThereIsNone)
{
    qc::test::TempDir dir;
    auto detector = faces::FaceDetector::openCv();
    ASSERT_TRUE(detector) << detector.error();
    FaceFinder finder(std::shared_ptr<faces::FaceDetector>(std::move(*detector)));

    const auto withFace = package(dir, "Face");
    makeMovie(drawnFace(640, 360, 0.7), withFace.cameraURL());
    const auto x = finder.faceX(withFace);
    ASSERT_TRUE(x);
    EXPECT_NEAR(*x, 0.7, 0.05);

    const auto without = package(dir, "Empty");
    QImage wall(640, 360, QImage::Format_RGB32);
    wall.fill(QColor(120, 130, 140));
    makeMovie(wall, without.cameraURL());
    EXPECT_FALSE(finder.faceX(without));
    // A search that found nothing is written down too, unlike a package without a webcam file,
    // which leaves no cache.
    EXPECT_EQ(*files::readFile(without.url(RecordingProject::DataFile::face)), R"({"version":1})");
}

TEST(FaceFinderTest, PicturesAreTurnedUprightAsTheMovieAsks)
{
    // 3 x 2 picture: 0 1 2 / 3 4 5.
    const faces::GrayImage image{3, 2, {0, 1, 2, 3, 4, 5}};
    // The index is the number of clockwise quarter turns. One turn makes the picture 2 x 3, with
    // rows 3 0 / 4 1 / 5 2.
    const std::vector<std::uint8_t> turned[] = {
        {0, 1, 2, 3, 4, 5},
        {3, 0, 4, 1, 5, 2},
        {5, 4, 3, 2, 1, 0},
        {2, 5, 1, 4, 0, 3},
    };
    for (int turns = 0; turns < 4; ++turns)
        EXPECT_EQ(UprightFrames::turned(image, turns).pixels, turned[turns]) << turns;

    // A picture dark but for its top-left corner, shown the way FFmpeg itself shows the movie
    // (its own player turns this one a quarter counter-clockwise): the corner ends bottom left.
    qc::test::TempDir dir;
    QImage corner(64, 48, QImage::Format_RGB32);
    corner.fill(Qt::black);
    QPainter(&corner).fillRect(0, 0, 16, 12, Qt::white);
    makeMovie(corner, dir.path() / "turned.mov", 90);
    // One quarter counter-clockwise equals three clockwise.
    EXPECT_EQ(UprightFrames::quarterTurns(dir.path() / "turned.mov"), 3);
    auto frames = UprightFrames::open(dir.path() / "turned.mov", 640);
    ASSERT_TRUE(frames);
    const auto picture = frames->at(0.5);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 48);
    ASSERT_EQ(picture->height, 64);
    // The white patch was 16 x 12, so after the turn it covers x 0 to 11 and y 48 to 63: (3, 60)
    // lies inside it and (3, 3) outside. The limits of 200 and 50 leave room for lossy encoding.
    auto at = [&](int x, int y) { return int(picture->pixels[std::size_t(y) * picture->width + x]); };
    EXPECT_GT(at(3, 60), 200);
    EXPECT_LT(at(3, 3), 50);
}

} // namespace
} // namespace qc::editor
