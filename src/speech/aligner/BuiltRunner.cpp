/*
 * Gives the runner path that the build defines as a macro.
 */
#include "speech/aligner/BuiltRunner.h"

namespace qc::speech {

std::filesystem::path builtTorchRunner()
{
    return QC_TORCH_RUNNER;
}

} // namespace qc::speech
