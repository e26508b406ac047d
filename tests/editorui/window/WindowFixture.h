#pragma once

#include "editor/model/EditorModel.h"
#include "editorui/export/ExportSheet.h"
#include "editorui/player/PlayerView.h"
#include "editorui/window/EditorWindow.h"
#include "editorui/window/EditorWindowHost.h"
#include "editorui/window/PreviewArea.h"
#include "fixtures/FixturePackage.h"
#include "platform/filemanager/FileManager.h"
#include "support/EventLoop.h"
#include "support/FocusRingPixels.h"
#include "support/TempDir.h"
#include "ui-kit/theme/Theme.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QColor>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::editorui::test {

// The application around the window, as far as the window asks it anything.
class FakeHost final : public EditorWindowHost {
public:
    void newRecording() override { ++newRecordings; }
    std::optional<std::string> rename(const std::string& name) override
    {
        renamed.push_back(name);
        return renameProblem;
    }
    void showShortcuts() override { ++shortcuts; }
    void openSettings() override { ++settingsOpened; }

    int newRecordings = 0;
    int shortcuts = 0;
    int settingsOpened = 0;
    std::vector<std::string> renamed;
    std::optional<std::string> renameProblem;
};

// Lets the event loop run until the check holds; false after `seconds`, which only bound a
// failure and are as many as a busy machine may need.
inline bool spinUntil(const std::function<bool()>& check, double seconds = 60)
{
    return qc::test::waitUntil(check, seconds);
}

// Lets the event loop run for a while. It runs once more after the time is up, so a timer of
// the window's that fell due within it has fired even when one turn took long.
inline void spinFor(double seconds)
{
    qc::test::spinEventLoop(seconds);
}

// A widget of `root` that a person sees, named `name` (a screen reader's name or its own text);
// null while there is none.
inline QWidget* shownNamed(QWidget& root, const QString& name)
{
    for (auto* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (widget->accessibleName() == name || (button && button->text() == name))
            return widget;
    }
    return nullptr;
}

// The brightest pixel's lightness of a grab: text or a symbol drawn too dark is darker.
inline int brightest(const QImage& image)
{
    int top = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            top = std::max(top, image.pixelColor(x, y).lightness());
    return top;
}

// Keeps a picture for a person to look at under <build>/screenshots/editor.
inline void keepScreenshot(const QImage& image, const QString& name)
{
    const char* build = std::getenv("QC_BUILD_DIR");
    const QString dir = QString::fromLocal8Bit(build ? build : ".") + QStringLiteral("/screenshots/editor");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The output of a shell command; none when it fails.
inline std::optional<std::string> outputOf(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// The length ffprobe reads from a file's container; 0 when it can't.
inline double probedDuration(const std::filesystem::path& file)
{
    const auto out = outputOf("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'");
    return out ? std::atof(out->c_str()) : 0;
}

// Whether nothing on this desktop can show a folder (no file manager service, no xdg-open), as
// on the test desktop.
inline bool noFileManagerHere()
{
    return !outputOf("command -v xdg-open >/dev/null && echo yes") &&
           !outputOf("busctl --user status org.freedesktop.FileManager1 >/dev/null 2>&1 && echo yes");
}

// The status line after an export made for the user into `folder`: `said`, and where no file
// manager can show the file, the sentence that says so.
inline std::string afterExport(std::string said, const std::filesystem::path& folder)
{
    if (!noFileManagerHere())
        return said;
    if (!said.ends_with('.'))
        said += '.';
    return said + " " + filemanager::cannotRevealSentence(folder);
}

// Pixels of a picture in the kit's accent colour, in which the focus ring is drawn.
using qc::test::accentPixels;

// Runs `act` on the export sheet once it is up and has the keyboard, from within its own event
// loop (the sheet is modal).
inline void whenSheetIsActive(const std::function<void(ExportSheet&)>& act)
{
    QTimer::singleShot(50, [act] {
        auto* sheet = qobject_cast<ExportSheet*>(QApplication::activeModalWidget());
        if (!sheet || !sheet->isActiveWindow()) {
            whenSheetIsActive(act);
            return;
        }
        act(*sheet);
    });
}

// One editor window on a fixture recording, shown and with its first frame on screen.
class EditorWindowTest : public ::testing::Test {
protected:
    // `prepare` adds to the package before it is opened.
    void open(fixtures::FixtureSpec spec = {}, const std::function<void(const RecordingProject&)>& prepare = {})
    {
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        ASSERT_TRUE(made) << made.error();
        project = *made;
        if (prepare)
            prepare(project);
        auto opened = EditorWindow::open(project, host);
        ASSERT_TRUE(opened) << opened.error();
        window.reset(opened.value());
        window->resize(1280, 860);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return window->preview()->playerView()->shownTime().has_value(); }))
            << "no first frame";
        ASSERT_TRUE(spinUntil([&] { return window->editor()->timeMap().has_value(); }));
    }

    void TearDown() override
    {
        // The model's pending saves and rebuilds hold it until they have run; the folder they
        // write into goes after this, so the test ends when the model is gone.
        std::weak_ptr<editor::EditorModel> model;
        if (window)
            model = window->editor();
        window.reset();
        EXPECT_TRUE(spinUntil([&] { return model.expired(); })) << "the editor's pending work never ended";
    }

    editor::EditorModel& editor() { return *window->editor(); }
    std::optional<double> shownTime() { return window->preview()->playerView()->shownTime(); }

    qc::test::TempDir dir;
    FakeHost host;
    RecordingProject project;
    std::unique_ptr<EditorWindow> window;
};

} // namespace qc::editorui::test
