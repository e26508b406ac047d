/*
 * Runs a real CameraRecorderEngine, with no substitute for the camera, against a device that isn't
 * there, and checks both the refused start and the stop that follows it.
 */
#include "session/take/CameraRecorderEngine.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace qc {
namespace {

TEST(CameraRecorderEngine, ACameraThatIsGoneIsASentenceAndLeavesNoMovie)
{
    int argc = 0;
    // QCoro::waitFor below runs an event loop, so the application object has to exist first.
    QCoreApplication app(argc, nullptr);
    test::TempDir dir;
    CameraRecorderEngine engine(dir / "camera.mov");
    bool ran = false;
    auto started = engine.start({"usb-Nowhere_Cam-video-index0", "Nowhere Cam"}, [&](std::shared_ptr<camera::CameraSource>) { ran = true; });
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("“Nowhere Cam” isn't connected"), std::string::npos) << started.error();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(QCoro::waitFor(engine.stop()).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "camera.mov"));
}

} // namespace
} // namespace qc
