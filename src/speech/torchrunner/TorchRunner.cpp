#include "speech/torchrunner/TorchRunner.h"

// The only translation unit of the program that includes libtorch's headers: they are large and
// slow to compile.
#include <ATen/Parallel.h>
#include <torch/script.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace qc::speech {

namespace {

// libtorch's messages run on with a stack of frames; the first line says what went wrong.
std::string firstLine(const char* message)
{
    std::string text(message ? message : "");
    if (auto end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    return text;
}

// As many of the library's threads as the recognisers use, fewer on a small machine. Set once,
// before the first model runs.
void limitThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        at::set_num_threads(std::min(cores, 4));
    });
}

// Exported speech models often answer a tuple, list or dictionary whose first entry is the scores.
std::optional<at::Tensor> firstTensor(const c10::IValue& value)
{
    if (value.isTensor())
        return value.toTensor();
    if (value.isTuple()) {
        const auto& elements = value.toTupleRef().elements();
        return elements.empty() ? std::nullopt : firstTensor(elements[0]);
    }
    if (value.isList()) {
        const auto list = value.toList();
        return list.empty() ? std::nullopt : firstTensor(list.get(0));
    }
    if (value.isGenericDict()) {
        const auto dict = value.toGenericDict();
        return dict.empty() ? std::nullopt : firstTensor(dict.begin()->value());
    }
    return std::nullopt;
}

class TorchModel final : public AcousticModel {
public:
    explicit TorchModel(torch::jit::Module module) : module_(std::move(module)) {}

    Output run(std::span<const float> input) override
    {
        try {
            c10::InferenceMode inference;
            // The window is only read: from_blob wraps it without a copy.
            auto window = torch::from_blob(const_cast<float*>(input.data()), {1, std::int64_t(input.size())},
                                           torch::TensorOptions().dtype(torch::kFloat32));
            const c10::IValue answer = module_.forward({window});
            auto scores = firstTensor(answer);
            if (!scores || scores->dim() != 3 || scores->size(0) < 1 || scores->size(2) < 1 || !scores->is_floating_point())
                return std::optional<AcousticScores>{};
            const at::Tensor rows = scores->select(0, 0).to(torch::kFloat32).contiguous();
            AcousticScores out;
            out.frames = int(rows.size(0));
            out.columns = int(rows.size(1));
            const float* first = rows.data_ptr<float>();
            out.scores.assign(first, first + rows.numel());
            return std::optional<AcousticScores>(std::move(out));
        } catch (const std::exception& error) {
            return firstLine(error.what());
        }
    }

private:
    torch::jit::Module module_;
};

} // namespace

} // namespace qc::speech

extern "C" __attribute__((visibility("default"))) qc::speech::AcousticModel* qc_torch_runner_load(const char* file,
                                                                                                 std::string* error)
{
    static_assert(std::is_same_v<decltype(&qc_torch_runner_load), qc::speech::TorchRunnerLoad>);
    try {
        qc::speech::limitThreads();
        torch::jit::Module module = torch::jit::load(file, torch::kCPU);
        module.eval();
        if (!module.find_method("forward")) {
            *error = "the file holds no forward method";
            return nullptr;
        }
        return new qc::speech::TorchModel(std::move(module));
    } catch (const std::exception& failure) {
        *error = qc::speech::firstLine(failure.what());
        return nullptr;
    }
}
