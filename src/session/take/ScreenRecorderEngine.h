#pragma once

#include "session/take/TakeEngines.h"
#include "capture/screen/ScreenRecorder.h"

namespace qc {

// The screen engine of a real take: the screen recorder, started and stopped on a pool thread
// because both block while the movie opens and finishes.
class ScreenRecorderEngine : public ScreenEngine {
public:
    QCoro::Task<Result<void, RecorderError>> start(const TakeTarget& target, std::filesystem::path output,
        bool systemAudio, bool microphone, std::optional<std::string> microphoneID) override;
    void pause() override { recorder_.pause(); }
    void resume() override { recorder_.resume(); }
    QCoro::Task<Result<double, RecorderError>> stop() override;
    std::vector<std::string> audioTracks() const override { return recorder_.audioTracks(); }
    void setOnUnexpectedStop(std::function<void(const RecorderError&)> handler) override
    {
        recorder_.setOnUnexpectedStop(std::move(handler));
    }
    void setOnFirstFrame(std::function<void(double)> handler) override
    {
        recorder_.setOnFirstFrame(std::move(handler));
    }

private:
    ScreenRecorder recorder_;
};

} // namespace qc
