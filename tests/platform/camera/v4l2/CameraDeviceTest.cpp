/*
 * Covers how a camera is picked and how its failures are told. The first two tests are tables that
 * need no device: one for the choice of format, one for turning errno values into error kinds and
 * sentences. The others go to the system itself, opening paths that can't be cameras and checking
 * whatever devices are listed.
 */
#include "platform/camera/CameraFormat.h"
#include "platform/camera/V4l2Camera.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace qc::camera {
namespace {

TEST(CameraFormat, ChoosesTheLargestPictureUpTo1080pPreferringJpeg)
{
    using P = PixelCode;
    struct Case {
        const char* what;
        std::vector<CameraFormat> offered;
        std::optional<CameraFormat> chosen;
    };
    // Size is settled before pixel code: 1280x720 yuyv beats 640x480 mjpeg, and jpeg wins only at
    // equal size. When all the sizes on offer are too large the rule turns round, so 2592x1944 is
    // taken over 3840x2160.
    const std::vector<Case> cases = {
        {"nothing offered", {}, std::nullopt},
        {"largest wins", {{P::yuyv, 640, 480}, {P::yuyv, 1280, 720}, {P::yuyv, 320, 240}}, CameraFormat{P::yuyv, 1280, 720}},
        {"jpeg at the same size", {{P::yuyv, 1280, 720}, {P::mjpeg, 1280, 720}}, CameraFormat{P::mjpeg, 1280, 720}},
        {"larger yuyv before smaller jpeg", {{P::mjpeg, 640, 480}, {P::yuyv, 1280, 720}}, CameraFormat{P::yuyv, 1280, 720}},
        {"above 1080p left out", {{P::mjpeg, 3840, 2160}, {P::mjpeg, 1920, 1080}}, CameraFormat{P::mjpeg, 1920, 1080}},
        {"only above 1080p: the smallest", {{P::mjpeg, 3840, 2160}, {P::yuyv, 2592, 1944}}, CameraFormat{P::yuyv, 2592, 1944}},
        {"odd sizes kept", {{P::yuyv, 1552, 1163}}, CameraFormat{P::yuyv, 1552, 1163}},
        {"empty sizes ignored", {{P::yuyv, 0, 0}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFormat(c.offered), c.chosen) << c.what;
}

TEST(CameraError, AMissingCameraIsNotReportedAsRefused)
{
    struct Case {
        int code;
        CameraError::Kind kind;
    };
    // ENOENT, ENODEV and ENXIO all count as missing, while only EACCES and EPERM count as refused,
    // so an unplugged camera isn't reported as a permission problem.
    for (const Case& c : {Case{ENOENT, CameraError::Kind::missing}, Case{ENODEV, CameraError::Kind::missing},
                          Case{ENXIO, CameraError::Kind::missing}, Case{EACCES, CameraError::Kind::refused},
                          Case{EPERM, CameraError::Kind::refused}, Case{EBUSY, CameraError::Kind::busy},
                          Case{ENOTTY, CameraError::Kind::unsupported}, Case{EIO, CameraError::Kind::failed}}) {
        const CameraError e = CameraError::fromErrno(c.code, "Desk Cam");
        EXPECT_EQ(e.kind, c.kind) << c.code;
        // Whatever the kind, the sentence has to name the camera in quotes.
        EXPECT_NE(e.message.find("\"Desk Cam\""), std::string::npos) << e.message;
    }
    EXPECT_EQ(CameraError::fromErrno(ENOENT, "Desk Cam").message,
              "The camera \"Desk Cam\" isn't connected. Plug it in or choose another camera.");
}

TEST(V4l2Camera, OpeningSaysWhyNot)
{
    auto missing = V4l2Camera::open({"/dev/v4l/by-id/usb-none-video-index0", "Gone Cam", "/dev/video97"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, CameraError::Kind::missing) << missing.error().message;

    // /dev/null exists and can be opened but doesn't answer camera requests, so this reaches a
    // later failure than the absent path above.
    auto notACamera = V4l2Camera::open({"/dev/null", "Null", "/dev/null"});
    ASSERT_FALSE(notACamera);
    EXPECT_EQ(notACamera.error().kind, CameraError::Kind::unsupported) << notACamera.error().message;
}

TEST(V4l2Camera, ListsOnlyCapturingDevices)
{
    // Test machines have no camera; whatever is listed must be complete and openable by path.
    for (const CameraDevice& d : listCameras()) {
        // With no camera attached the loop body never runs and the test passes.
        EXPECT_FALSE(d.id.empty());
        EXPECT_FALSE(d.name.empty());
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(d.path.rfind("/dev/video", 0), 0u) << d.path;
    }
}

} // namespace
} // namespace qc::camera
