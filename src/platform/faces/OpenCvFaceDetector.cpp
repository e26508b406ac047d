/*
 * Finds faces with an OpenCV cascade loaded from the first known path that works. The factory at
 * the end moves the loaded cascade into the detector, so a detector built there has one ready.
 * Each call then evens out the picture's contrast, runs the cascade on the result and turns its
 * pixel boxes into fractions of the picture.
 */
#include "platform/faces/FaceDetector.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <array>
#include <filesystem>

namespace qc::faces {
namespace {

// Where Debian's opencv-data puts the cascade (and where other distributions do).
constexpr std::array cascadePaths{
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
    "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml",
    "/usr/local/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
};

class OpenCvFaceDetector final : public FaceDetector {
public:
    explicit OpenCvFaceDetector(cv::CascadeClassifier cascade) : cascade_(std::move(cascade)) {}

    std::vector<FaceBox> faces(const GrayImage& image) override
    {
        std::vector<FaceBox> found;
        // Checked first because the matrix below trusts the given size: a buffer shorter than
        // width times height would be read past its end.
        if (image.width <= 0 || image.height <= 0
            || image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
            return found;
        // The matrix borrows the pixels without copying them. The cast is only there because the
        // constructor takes a mutable pointer; the equalized picture goes to a matrix of its own.
        const cv::Mat gray(image.height, image.width, CV_8UC1, const_cast<std::uint8_t*>(image.pixels.data()));
        cv::Mat equalized;
        cv::equalizeHist(gray, equalized);
        std::vector<cv::Rect> boxes;
        // Faces smaller than a twentieth of the shorter side are too small to frame a webcam
        // picture around, and would mostly be noise.
        const int smallest = std::max(24, std::min(image.width, image.height) / 20);
        try {
            // A 1920x1080 picture gives a smallest face of 54 pixels; at 640x480 or below the
            // floor of 24 applies.
            cascade_.detectMultiScale(equalized, boxes, 1.1, 4, 0, cv::Size(smallest, smallest));
        } catch (const cv::Exception&) {
            return found;
        }
        for (const auto& box : boxes)
            found.push_back({double(box.x) / image.width, double(box.y) / image.height,
                             double(box.width) / image.width, double(box.height) / image.height});
        return found;
    }

private:
    cv::CascadeClassifier cascade_;
};

} // namespace

Result<std::unique_ptr<FaceDetector>, std::string> FaceDetector::openCv()
{
    // A file that is missing, fails to load or throws only moves the search on to the next path.
    for (const char* path : cascadePaths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        cv::CascadeClassifier cascade;
        try {
            if (cascade.load(path))
                return std::unique_ptr<FaceDetector>(std::make_unique<OpenCvFaceDetector>(std::move(cascade)));
        } catch (const cv::Exception&) {
        }
    }
    return fail(std::string("Faces can't be found because OpenCV's face data isn't installed. Install the package "
                            "“opencv-data” and open the recording again."));
}

} // namespace qc::faces
