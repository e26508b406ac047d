/*
 * Builds a TorchScript module in memory and saves it for tests to load.
 */
#include "GeneratedModels.h"

#include <torch/script.h>

namespace qc::speech::test {

void saveModel(const std::filesystem::path& file, const std::string& forward, const std::map<std::string, Matrix>& parameters)
{
    torch::jit::Module module("Generated");
    for (const auto& [name, matrix] : parameters) {
        auto values = torch::tensor(matrix.values, torch::kFloat32).reshape({matrix.rows, matrix.columns});
        module.register_parameter(name, values, false);
    }
    // Parameters are registered first because compiling the source resolves names such as
    // self.gain against the module.
    if (!forward.empty())
        module.define(forward);
    module.save(file.string());
}

} // namespace qc::speech::test
