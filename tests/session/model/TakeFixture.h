/*
 * Gives each test its own temporary place for settings, state and recordings, a desk of fake
 * engines and, on first use, a real AppModel on top of them. Tests arrange settings and fakes, run
 * the model's coroutines to their end through run(), then look at the desk and at packages().
 */
#pragma once

#include "Fakes.h"

#include "session/model/AppModel.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace qc::test {

// A session with fake engines, its settings and recordings in a folder of its own.
class TakeFixture : public ::testing::Test {
public:
    std::filesystem::path recordings() const { return temp_.path() / "Recordings"; }

protected:
    TakeFixture()
        : config_("XDG_CONFIG_HOME", (temp_ / "config").string()),
          state_("XDG_STATE_HOME", (temp_ / "state").string())
    {
        std::filesystem::create_directories(recordings());
    }

    // Writes the settings file as another launch left it.
    void storeSettings(const nlohmann::json& settings)
    {
        std::filesystem::create_directories(SettingsStore::application().file().parent_path());
        std::ofstream(SettingsStore::application().file()) << settings.dump();
        SettingsStore::application().reload();
    }

    AppModel& model()
    {
        // Built late so that a test can store settings first; the recordings folder is set before
        // the model is made.
        if (!model_) {
            SettingsStore::application().set(RecordingsFolder::setting, recordings().string());
            model_ = std::make_unique<AppModel>(desk.engines(), desk.windows);
        }
        return *model_;
    }

    template <class T>
    T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }
    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // Starts a take of the whole display and checks it runs.
    void startDisplayTake(WindowSession* from = nullptr)
    {
        // Takes whatever target the model is set to. A failed assertion leaves this helper but not
        // the calling test.
        run(model().startRecording(from, true));
        ASSERT_TRUE(model().phase().is(AppModel::Phase::Kind::recording)) << model().error().value_or("");
    }

    std::vector<std::filesystem::path> packages() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(recordings()))
            found.push_back(entry.path());
        return found;
    }

    // The order matters: the two environment variables are built from temp_, and model_ comes last
    // so that it is destroyed before the desk it refers to.
    TempDir temp_;
    ScopedEnv config_;
    ScopedEnv state_;
    FakeDesk desk;
    std::unique_ptr<AppModel> model_;
};

} // namespace qc::test
