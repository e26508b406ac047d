#pragma once

#include <filesystem>

namespace qc::speech {

// Where this build put the acoustic-model runner module. The path is compiled into this one
// small file only, so the rest of the folder's objects hold no checkout path and a fresh clone
// takes them from the compile cache.
std::filesystem::path builtTorchRunner();

} // namespace qc::speech
