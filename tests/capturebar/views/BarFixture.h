#pragma once

#include "../../session/model/TakeFixture.h"

#include "capturebar/model/HeldTeleprompter.h"
#include "capturebar/model/InputLevels.h"
#include "capturebar/window/CaptureBar.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace qc::test {

// A capture bar over a session with fake engines, with a teleprompter and input levels the
// test sets.
class BarFixture : public TakeFixture {
protected:
    bar::CaptureBar& captureBar()
    {
        if (!bar_) {
            bar::BarContext context{model(), teleprompter, levels};
            context.wallClock = [this] { return desk.wall; };
            context.quit = [this] { ++quits; };
            bar_.reset(bar::showCaptureBar(std::move(context)));
        }
        return *bar_;
    }

    void TearDown() override { bar_.reset(); }

    // Keeps a picture of the widget under the build folder and hands it back.
    static QImage screenshot(QWidget& widget, const QString& name)
    {
        const QImage image = widget.grab().toImage();
        const char* build = std::getenv("QC_BUILD_DIR");
        const QString folder = QString(build ? build : ".") + "/screenshots/capturebar";
        QDir().mkpath(folder);
        image.save(folder + "/" + name + ".png");
        return image;
    }

    // Lets the event loop run until `done` holds, at most `ms` milliseconds.
    static bool waitUntil(const std::function<bool()>& done, int ms) { return test::waitUntil(done, ms / 1000.0); }

    bar::HeldTeleprompter teleprompter;
    bar::SetLevels levels;
    int quits = 0;
    std::unique_ptr<bar::CaptureBar> bar_;
};

} // namespace qc::test
