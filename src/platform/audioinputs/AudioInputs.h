#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qc::audio {

// One input of the sound server that can be recorded: its name (stable, what a recording is
// opened with) and the description shown to people.
struct AudioInput {
    std::string name;
    std::string description;
};

struct AudioInputList {
    std::vector<AudioInput> inputs;         // microphones and line-ins, monitors of outputs left out
    std::optional<std::string> defaultName; // the server's default input, when it has one
};

// Asks the sound server (PulseAudio, or PipeWire's PulseAudio service) for its inputs; empty
// when it cannot be reached within a second. Blocks for that long at most. Any thread.
AudioInputList listAudioInputs();

// Whether the sound server has a source of this name now (an input or the monitor of an
// output); none when the server cannot be reached within a second. Blocks for that long at
// most. Any thread.
std::optional<bool> sourceExists(const std::string& name);

} // namespace qc::audio
