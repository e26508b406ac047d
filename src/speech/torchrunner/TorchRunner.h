#pragma once

#include "speech/aligner/AcousticModel.h"

#include <string>

// The acoustic-model runner on libtorch is a module of its own, opened the first time an aligner
// is loaded: libtorch takes a second and over a hundred megabytes to start, which a process that
// never times words (the application before subtitles are asked for, the agent server, most
// tests) should not pay. This header is what the module and its loader share.
namespace qc::speech {

// The module's file name, beside the executable's library folder once installed
// (<prefix>/lib/quellcast/), or where the build put it.
inline constexpr const char* torchRunnerFile = "libqc_torch_runner.so";

// The name of the module's one entry point, a TorchRunnerLoad.
inline constexpr const char* torchRunnerEntry = "qc_torch_runner_load";

// Reads a TorchScript model file into a new model the caller owns, or gives none with the
// library's own message in `error`. The model's `run` answers a window of scores, none when the
// model gives no batch × frames × columns array of scores, or the library's message when the run
// fails. Runs of one model must not overlap.
using TorchRunnerLoad = AcousticModel* (*)(const char* file, std::string* error);

} // namespace qc::speech
