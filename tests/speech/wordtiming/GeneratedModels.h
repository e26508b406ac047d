#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qc::speech::test {

// A matrix of 32-bit floats, row after row.
struct Matrix {
    int rows = 0;
    int columns = 0;
    std::vector<float> values;
};

// Writes a TorchScript model file as a model export would: a module holding `parameters`
// (each a registered parameter of that name) and, unless `forward` is empty, the TorchScript
// source of its methods.
void saveModel(const std::filesystem::path& file, const std::string& forward,
               const std::map<std::string, Matrix>& parameters = {});

} // namespace qc::speech::test
