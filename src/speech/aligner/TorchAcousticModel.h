#pragma once

#include "base/Result.h"
#include "speech/aligner/AcousticModel.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qc::speech {

// The aligner's acoustic model run by libtorch: a TorchScript file whose `forward` takes a
// 1 × windowSamples tensor of 32-bit floats and answers a batch × frames × columns tensor of
// scores (or a tuple, list or dictionary whose first entry is one). Anything else it answers
// counts as no usable output.
//
// A model file is read once per process and shared by every aligner made from it (their runs
// take turns): loading a large model takes seconds. The file's size and modification time are
// part of the key, so a model removed and downloaded again is read afresh. The model is let go
// when its file is read afresh, or removed or replaced while the speech-model store reports a
// change; an aligner still using it keeps it until that aligner ends. libtorch itself is
// started on the first call.
//
// `name` is how the Speech page of Settings names the model. A file libtorch cannot read, or a
// model that fails on the audio, fails with a sentence saying to download it again; the
// library's own message goes to the log.
Result<std::unique_ptr<AcousticModel>, std::string> loadTorchAcousticModel(const std::filesystem::path& file,
                                                                            const std::string& name);

// How many acoustic models are in memory now, kept or in use by an aligner.
int acousticModelsInMemory();

} // namespace qc::speech
