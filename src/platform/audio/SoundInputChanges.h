#pragma once

#include <functional>
#include <memory>

namespace qc::audio {

// Follows the sound server's own notices of what decides whether its default input can be
// recorded: an input added or removed, its active port or that port's availability changing
// (a headset plugged in), the default input changing, and the server itself appearing or
// going. A source merely starting or stopping to record (as when someone opens it) is not a
// change. Holds one connection and its thread, which sleep between notices. Made and ended on
// any one thread; `changed` is called on the connection's own thread.
class SoundInputChanges {
public:
    enum class Change { inputAdded, inputRemoved, inputChanged, defaultInput, serverCame, serverWent };

    explicit SoundInputChanges(std::function<void(Change)> changed);
    ~SoundInputChanges();
    SoundInputChanges(const SoundInputChanges&) = delete;
    SoundInputChanges& operator=(const SoundInputChanges&) = delete;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace qc::audio
