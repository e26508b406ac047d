#pragma once

#include "editor/model/EditorModel.h"
#include "fixtures/FixturePackage.h"
#include "model/edits/EditStore.h"
#include "FakeClock.h"
#include "platform/files/ReadFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace qc {
inline void PrintTo(const EditDocument& document, std::ostream* out)
{
    auto text = document.encode();
    *out << (text ? *text : text.error());
}
} // namespace qc

namespace qc::editor::test {

using namespace std::chrono_literals;

// Counts the preview builds the model asks for, and when.
class CountingPreview final : public PreviewBuilding {
public:
    explicit CountingPreview(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}
    void build(media::EditSnapshot snapshot, double, std::function<void(PreviewResult)> done) override
    {
        times.push_back(clock_->now());
        last = std::move(snapshot.edits);
        done(PreviewResult{});
    }
    std::vector<FakeClock::ms> times;
    EditDocument last;

private:
    std::shared_ptr<FakeClock> clock_;
};

// Lets the event loop run until `done` holds or 30 s have passed.
template <class Condition>
bool waitFor(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

struct OpenEditor {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<CountingPreview> preview = std::make_shared<CountingPreview>(clock);
    std::shared_ptr<EditorModel> model;
    std::string error;

    // A first open starts from `captionStyle`; the default look unless given (never the style
    // saved on the machine running the tests).
    OpenEditor(const RecordingProject& project, bool savesEdits = true, bool watch = true,
               CaptionSettings captionStyle = {}, speech::SpeechModels* speechModels = nullptr)
    {
        EditStore::bases().clear();
        EditorOptions options;
        options.savesEdits = savesEdits;
        options.watchFolder = watch;
        options.clock = clock;
        options.preview = preview;
        options.mirrorCamera = true;
        options.captionStyle = std::move(captionStyle);
        options.speechModels = speechModels;
        auto opened = EditorModel::open(project, options);
        if (!opened) {
            error = opened.error();
            return;
        }
        model = *opened;
        EXPECT_TRUE(waitFor([&] { return model->isLoaded(); }));
        // The load's own edits become an undo step of their own before a test edits.
        clock->advance(2s);
    }

    ~OpenEditor()
    {
        // Pending work holds the model, as it does in the program; let it finish, then let go.
        clock->advance(5s);
        model.reset();
        clock->clear();
    }
};

inline std::string fileText(const std::filesystem::path& path)
{
    auto bytes = files::readFile(path);
    return bytes ? *bytes : std::string();
}

// Everything the program has logged so far.
std::string loggedText();

// A package made by the shared fixture builder, or a failed assertion.
inline RecordingProject makePackage(const std::filesystem::path& parent, fixtures::FixtureSpec spec)
{
    auto made = fixtures::makeFixturePackage(parent, spec);
    EXPECT_TRUE(made) << (made ? std::string() : made.error());
    return made ? *made : RecordingProject{};
}

// Waits until the folder watcher has seen a change, then lets its quiet time pass.
inline void deliverFolderChange(FakeClock& clock, std::size_t pendingBefore)
{
    EXPECT_TRUE(waitFor([&] { return clock.pending() > pendingBefore; }));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    clock.advance(150ms);
}

} // namespace qc::editor::test
