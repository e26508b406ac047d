#pragma once

#include "editor/model/EditorModel.h"
#include "editor/model/FakeClock.h"
#include "editor/preview/MediaPreviewBuilder.h"
#include "editorui/panels/LookPanels.h"
#include "fixtures/FixturePackage.h"
#include "model/edits/EditStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <fstream>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace qc::editorui::test {

using namespace std::chrono_literals;

// An editor model on a small fixture recording, its delays run by hand, its preview built as
// the editor window builds it (when `preview` is set).
struct PanelEditor {
    qc::test::TempDir dir;
    std::shared_ptr<editor::test::FakeClock> clock = std::make_shared<editor::test::FakeClock>();
    std::shared_ptr<editor::EditorModel> model;
    int builds = 0;
    // Ends the build counting with the fixture: a build still running may finish after it.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    // `prepare` adds to the package before it is opened.
    explicit PanelEditor(fixtures::FixtureSpec spec = small(), bool preview = true,
                         std::shared_ptr<editor::FaceFinding> faces = nullptr,
                         const std::function<void(const RecordingProject&)>& prepare = {})
    {
        auto project = fixtures::makeFixturePackage(dir.path(), spec);
        if (!project) {
            ADD_FAILURE() << project.error();
            return;
        }
        if (prepare) prepare(*project);
        // The webcam starts with the screen: the record says so, as a take's does.
        if (spec.webcam) startCameraWithScreen(*project);
        EditStore::bases().clear();
        editor::EditorOptions options;
        options.watchFolder = false;
        options.clock = clock;
        options.mirrorCamera = true;
        options.captionStyle = CaptionSettings();
        options.faces = std::move(faces);
        if (preview) options.preview = std::make_shared<editor::MediaPreviewBuilder>();
        auto opened = editor::EditorModel::open(*project, options);
        if (!opened) {
            ADD_FAILURE() << opened.error();
            return;
        }
        model = *opened;
        QObject::connect(model.get(), &editor::EditorModel::previewRebuilt, context.get(), [this] { ++builds; });
        EXPECT_TRUE(qc::test::waitUntil([this] { return model->isLoaded(); }));
        // The load's own edits become an undo step of their own before a test edits.
        clock->advance(2s);
        if (preview) {
            EXPECT_TRUE(qc::test::waitUntil([this] { return builds > 0; }));
        }
    }

    ~PanelEditor()
    {
        context.reset();
        if (!model) return;
        clock->advance(5s);
        qc::test::spinEventLoop(0.05);
        model.reset();
        clock->clear();
    }

    static void startCameraWithScreen(const RecordingProject& project)
    {
        const auto file = project.url(RecordingProject::DataFile::cursor);
        std::ifstream in(file);
        auto record = nlohmann::json::parse(in);
        in.close();
        record["cameraOffset"] = 0.0;
        std::ofstream(file) << record.dump();
    }

    static fixtures::FixtureSpec small()
    {
        fixtures::FixtureSpec spec;
        spec.duration = 2;
        spec.width = 160;
        spec.height = 90;
        spec.systemSound = false;
        return spec;
    }

    // Lets the edit become its undo step and the preview rebuild after it.
    std::shared_ptr<const editor::PreviewItem> settle()
    {
        const int before = builds;
        clock->advance(500ms);
        if (before > 0) {
            EXPECT_TRUE(qc::test::waitUntil([&] { return builds > before; }));
        }
        return model->preview();
    }
};

// The visible control of type T that screen readers call `name`, or a failure. The kit's
// controls have no meta-object of their own, so the type is checked with dynamic_cast.
template <class T = QWidget>
T* findControl(QWidget& root, const QString& name)
{
    for (QWidget* w : root.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w); t && w->accessibleName() == name && w->isVisibleTo(&root)) return t;
    return nullptr;
}

template <class T = QWidget>
T* control(QWidget& root, const QString& name)
{
    T* found = findControl<T>(root, name);
    if (!found) ADD_FAILURE() << "no visible control named " << name.toStdString();
    return found;
}

template <class T = QWidget>
bool hasVisible(QWidget& root, const QString& name)
{
    return findControl<T>(root, name) != nullptr;
}

// Whether some visible label or slider value reads `text`.
bool showsText(QWidget& root, const QString& text);

// Keeps a picture of the panel for a person to look at, under the build folder.
void keepScreenshot(QWidget& widget, const QString& name);

} // namespace qc::editorui::test

namespace qc::editorui::test {

// The frame the preview's renderer draws at output time `t` over a plain grey screen picture
// of the video's size, as a QImage.
QImage renderedFrame(const editor::PreviewItem& item, QSize videoSize, double t);

// Whether two colours match within the rounding of premultiplied drawing.
inline bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace qc::editorui::test
