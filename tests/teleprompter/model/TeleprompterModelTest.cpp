/*
 * Drives the teleprompter model with hand-picked clock times and made-up voice reports, so no
 * microphone, recogniser or real waiting is involved. The fixture builds models over a settings
 * file in a temporary directory and hands them a fake factory; once the session is active and
 * voice following is on, the model takes a follower from it. Tests reach that follower through
 * `made`, send it positions with `report`, and read back what the model asked of it. Scrolling
 * advances through `tickAt`, which takes absolute seconds.
 */
#include "teleprompter/model/TeleprompterModel.h"

#include "platform/settings/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace qc::teleprompter {
namespace {

// Records what the model asks of it and emits only what a test passes to `report`; it never moves
// on its own.
class FakeFollower : public VoiceFollowing {
public:
    // Completes at once with success, without suspending, so a test sees the model listening as
    // soon as following is turned on.
    QCoro::Task<Result<void, std::string>> start(int atWord, std::optional<std::string>) override
    {
        startedAt = atWord;
        co_return Result<void, std::string>();
    }
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }
    void resetTracker(int toWord) override { resets.push_back(toWord); }
    void stop() override { stopped = true; }
    // `heard` is how far the reader was heard; the position leads it.
    void report(double position, TrackingState state, std::optional<double> pace, double heard = 0)
    {
        // Tests read the model straight after this without running an event loop, so they rely on
        // the signal being handled before `emit` returns.
        emit output(TrackingOutput{position, pace, state, 0.8, heard});
    }

    std::optional<int> startedAt;
    std::vector<int> resets;
    bool stopped = false;

private:
    bool paused_ = false;
};

class FakeFollowers : public VoiceFollowers {
public:
    std::unique_ptr<VoiceFollowing> make(const ScriptDocument&) override
    {
        auto follower = std::make_unique<FakeFollower>();
        // Ownership goes to the caller; only a plain pointer stays here, usable for as long as the
        // model keeps the follower alive.
        made.push_back(follower.get());
        return follower;
    }
    bool needsDownloadedModel(PrompterLanguage) const override { return false; }
    std::vector<FakeFollower*> made;
};

class TeleprompterModelTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return std::filesystem::path(dir.path().toStdString()) / "settings.json"; }
    // Each call opens a new store on the same file, which is how a later model gets to see
    // settings saved by an earlier one.
    std::unique_ptr<TeleprompterModel> makeModel()
    {
        store = std::make_unique<SettingsStore>(file());
        return std::make_unique<TeleprompterModel>(*store, followers, nullptr);
    }
    // A model following the voice over a script laid out in lines of 4 words, 46.4 points apart.
    std::unique_ptr<TeleprompterModel> followingModel()
    {
        auto model = makeModel();
        // The twelve words must match the layout below, whose lines start at words 0, 4 and 8.
        model->setScript("one two three four five six seven eight nine ten eleven twelve");
        model->setContentHeight(3 * 46.4);
        model->setLayout(PrompterLayout{{0, 46.4, 92.8}, {0, 4, 8}, 46.4, 12});
        model->setSessionActive(true);
        model->setFollowVoice(true);
        return model;
    }

    // Declared before the store so that it is destroyed after it, and the directory outlives its
    // user.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    FakeFollowers followers;
};

TEST_F(TeleprompterModelTest, DefaultsAndStoredSettings)
{
    {
        auto model = makeModel();
        EXPECT_FALSE(model->enabled());
        EXPECT_TRUE(model->script().isEmpty());
        EXPECT_EQ(model->fontSize(), 32);
        EXPECT_EQ(model->backgroundOpacity(), 0.3);
        EXPECT_EQ(model->speed(), 40);
        EXPECT_FALSE(model->followVoice());
        EXPECT_EQ(model->language(), PrompterLanguage::english);
        model->setLanguage(PrompterLanguage::french);
        model->setSpeed(55);
    }
    EXPECT_EQ(makeModel()->language(), PrompterLanguage::french);
    EXPECT_EQ(makeModel()->speed(), 55);
    // The size has the wrong type and the language is not an accepted one; each falls back to its
    // default. The temporary stream closes at the end of the statement, so the text is written
    // before the next model reads it.
    std::ofstream(file()) << R"({"teleprompterFontSize": "big", "teleprompterLanguage": "de"})";
    auto model = makeModel();
    EXPECT_EQ(model->fontSize(), 32);
    EXPECT_EQ(model->language(), PrompterLanguage::english);
}

TEST_F(TeleprompterModelTest, ScrollsAtTheSetSpeed)
{
    auto model = makeModel();
    model->setContentHeight(1000);
    model->togglePlaying();
    model->tickAt(10);
    EXPECT_EQ(model->offset(), 0); // the first tick only takes the time
    model->tickAt(10 + 1.0 / 60);
    // At the default 40 points a second, 1/60 second gives 0.6667.
    EXPECT_NEAR(model->offset(), 0.6667, 1e-4);
    model->tickAt(15 + 1.0 / 60); // a stall moves a tenth of a second's worth
    EXPECT_NEAR(model->offset(), 0.6667 + 4, 1e-4);

    auto oneLine = makeModel();
    // Less than one line of 46.4 points, so there is nowhere to scroll and playing ends by itself.
    oneLine->setContentHeight(40);
    oneLine->togglePlaying();
    oneLine->tickAt(1);
    oneLine->tickAt(1.02);
    EXPECT_EQ(oneLine->offset(), 0);
    EXPECT_FALSE(oneLine->isPlaying());
}

TEST_F(TeleprompterModelTest, StepsAndNudgesStayInsideTheScript)
{
    auto model = makeModel();
    model->setContentHeight(200);
    model->step(1);
    EXPECT_NEAR(model->offset(), 46.4, 1e-9);
    // Five more lines would reach 278.4, but the offset stops where the last line is still shown:
    // 200 - 46.4 = 153.6.
    model->step(5);
    EXPECT_NEAR(model->offset(), 200 - 46.4, 1e-9);
    model->nudge(-500);
    EXPECT_EQ(model->offset(), 0);
}

TEST_F(TeleprompterModelTest, VoiceOutputsMoveTheTextTowardsTheReader)
{
    auto model = followingModel();
    ASSERT_EQ(followers.made.size(), 1u);
    FakeFollower& follower = *followers.made[0];
    EXPECT_EQ(follower.startedAt, 0);
    EXPECT_TRUE(model->isListening());
    EXPECT_TRUE(model->isPlaying());

    // The words heard are dimmed, not the display's lead beyond them.
    follower.report(0.4, TrackingState::following, 2.5, 0.0);
    EXPECT_EQ(model->readWord(), 0);
    follower.report(3.0, TrackingState::following, 2.5, 1.5);
    EXPECT_EQ(model->readWord(), 1);
    follower.report(4.5, TrackingState::following, 2.5, 3.0);
    EXPECT_EQ(model->readWord(), 3);
    follower.report(9.0, TrackingState::lost, std::nullopt, 9.0);
    EXPECT_EQ(model->readWord(), 3); // lost leaves the read words alone
    EXPECT_EQ(model->voiceState(), TrackingState::lost);

    // Position 3 of the first line's four words lies at 0.75 * 46.4 = 34.8. Ending beyond that
    // shows that the text keeps moving between reports.
    follower.report(3.0, TrackingState::following, 2.5);
    double t = 0;
    model->tickAt(t);
    for (int i = 0; i < 240; ++i)
        model->tickAt(t += 1.0 / 60);
    // After four seconds the text has reached the reader and moves on at their pace.
    EXPECT_GT(model->offset(), 46.4 * 0.75);
}

TEST_F(TeleprompterModelTest, TextAheadOfTheReaderStopsAtOnce)
{
    auto model = followingModel();
    FakeFollower& follower = *followers.made[0];
    // Let the text run ahead at 4 words a second, then report the reader 1.8 words behind it.
    follower.report(0, TrackingState::following, 4.0);
    double t = 0;
    model->tickAt(t);
    for (int i = 0; i < 60; ++i)
        model->tickAt(t += 1.0 / 60);
    const double shown = model->layout()->wordPosition(model->offset());
    follower.report(shown - 1.8, TrackingState::following, 2.5);
    model->tickAt(t += 1.0 / 60);
    // Taken one tick after the report, so the next tick alone is measured. At 2.5 words a second
    // and 11.6 points a word a tick would move about 0.48 points, far over the tolerance.
    const double held = model->offset();
    model->tickAt(t += 1.0 / 60);
    EXPECT_NEAR(model->offset(), held, 0.01);
}

TEST_F(TeleprompterModelTest, PauseResumeAndRestartWhileFollowing)
{
    auto model = followingModel();
    FakeFollower& follower = *followers.made[0];
    model->togglePlaying();
    EXPECT_FALSE(model->isPlaying());
    EXPECT_TRUE(follower.isPaused());
    // Stepping while paused moves the text down one line to 46.4, where word 4 begins.
    model->step(1);
    model->togglePlaying();
    EXPECT_FALSE(follower.isPaused());
    EXPECT_EQ(follower.resets.back(), 4); // looked for from the word on the reading line

    // Paused again first, so that `restart` is seen to resume both the model and the follower as
    // well as go back to word 0.
    model->togglePlaying();
    model->restart();
    EXPECT_EQ(model->offset(), 0);
    EXPECT_EQ(follower.resets.back(), 0);
    EXPECT_TRUE(model->isPlaying());
    EXPECT_FALSE(follower.isPaused());
}

TEST_F(TeleprompterModelTest, TurningFollowVoiceOffKeepsScrolling)
{
    auto model = followingModel();
    FakeFollower& follower = *followers.made[0];
    model->setFollowVoice(false);
    EXPECT_TRUE(follower.stopped);
    EXPECT_FALSE(model->hasFollower());
    EXPECT_TRUE(model->isPlaying());
    model->tickAt(1);
    // 0.05 seconds at 40 points a second is 2 points, and is short enough not to be cut as a
    // stall.
    model->tickAt(1.05);
    EXPECT_NEAR(model->offset(), 2, 1e-9);
}

TEST_F(TeleprompterModelTest, AWordlessScriptStartsNoFollower)
{
    auto model = makeModel();
    // Bracketed directions and punctuation hold no words to read aloud, so no follower is even
    // asked for.
    model->setScript("[smile] ...");
    model->setSessionActive(true);
    model->setFollowVoice(true);
    EXPECT_TRUE(followers.made.empty());
    EXPECT_FALSE(model->isPlaying());
}

TEST_F(TeleprompterModelTest, AnEqualLayoutDoesNotMoveTheText)
{
    auto model = followingModel();
    int changes = 0;
    QObject::connect(model.get(), &TeleprompterModel::changed, [&] { ++changes; });
    // The same values as in `followingModel` but in a new object, so the layouts have to be
    // compared by value.
    model->setLayout(PrompterLayout{{0, 46.4, 92.8}, {0, 4, 8}, 46.4, 12});
    // Delivers queued notifications before the count is read, so a late one would be caught too.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace qc::teleprompter
