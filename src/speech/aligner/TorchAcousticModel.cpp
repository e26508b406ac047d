#include "speech/aligner/TorchAcousticModel.h"

#include "base/log/Log.h"
#include "speech/aligner/BuiltRunner.h"
#include "speech/torchrunner/TorchRunner.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

namespace qc::speech {

namespace {

// A model from the runner module, shared by the aligners of one file.
struct SharedModel {
    std::unique_ptr<AcousticModel> model;
    std::mutex running;
};

struct FileKey {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileKey&) const = default;
};

struct ModelCache {
    std::mutex lock;
    std::map<std::filesystem::path, std::pair<FileKey, std::shared_ptr<SharedModel>>> byPath;
};

ModelCache& modelCache()
{
    static auto* cache = new ModelCache; // kept for the life of the process, like the models it holds
    return *cache;
}

std::string damagedSentence(const std::string& name, const char* what)
{
    return "\u201C" + name + "\u201D couldn't " + what + ". Remove it on the Speech page of Settings and download it again.";
}

// The installed module beside the program (<prefix>/lib/quellcast), else the one the build made.
std::vector<std::filesystem::path> runnerCandidates()
{
    std::vector<std::filesystem::path> out;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        out.push_back(exe.parent_path().parent_path() / "lib" / "quellcast" / torchRunnerFile);
    out.push_back(builtTorchRunner());
    return out;
}

// Opens the runner module once; never closed, as its models live as long as the process.
TorchRunnerLoad runner()
{
    static const TorchRunnerLoad load = [] {
        std::string problem = "no runner module was found";
        for (const auto& candidate : runnerCandidates()) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(candidate, error))
                continue;
            void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                const char* why = ::dlerror();
                problem = why ? why : "it couldn't be opened";
                continue;
            }
            if (auto* entry = reinterpret_cast<TorchRunnerLoad>(::dlsym(module, torchRunnerEntry)))
                return entry;
            problem = candidate.string() + " has no entry point";
        }
        Log::write("aligner: libtorch couldn't be started: " + problem);
        return TorchRunnerLoad{};
    }();
    return load;
}

class SharedTorchModel final : public AcousticModel {
public:
    SharedTorchModel(std::shared_ptr<SharedModel> shared, std::string name) : shared_(std::move(shared)), name_(std::move(name)) {}

    Output run(std::span<const float> input) override
    {
        Output out;
        {
            std::lock_guard turn(shared_->running);
            out = shared_->model->run(input);
        }
        if (auto* failure = std::get_if<std::string>(&out)) {
            Log::write("aligner: the acoustic model failed: " + *failure);
            return damagedSentence(name_, "time the narration's words");
        }
        return out;
    }

private:
    std::shared_ptr<SharedModel> shared_;
    std::string name_;
};

} // namespace

Result<std::unique_ptr<AcousticModel>, std::string> loadTorchAcousticModel(const std::filesystem::path& file,
                                                                            const std::string& name)
{
    std::error_code error;
    FileKey key{std::filesystem::file_size(file, error), {}};
    if (!error)
        key.modified = std::filesystem::last_write_time(file, error);
    if (error)
        return fail(damagedSentence(name, "be read"));

    ModelCache& cache = modelCache();
    std::lock_guard guard(cache.lock); // a second caller waits for the first load instead of reading the file too
    if (auto it = cache.byPath.find(file); it != cache.byPath.end() && it->second.first == key)
        return std::unique_ptr<AcousticModel>(std::make_unique<SharedTorchModel>(it->second.second, name));
    cache.byPath.erase(file);

    const TorchRunnerLoad load = runner();
    if (!load)
        return fail("Word timing needs the LibTorch library, which couldn't be started on this computer. "
                    "Install Quellcast again to restore it.");
    std::string problem;
    std::unique_ptr<AcousticModel> model(load(file.c_str(), &problem));
    if (!model) {
        Log::write("aligner: libtorch couldn't read " + file.filename().string() + ": " + problem);
        return fail(damagedSentence(name, "be loaded"));
    }
    auto shared = std::make_shared<SharedModel>();
    shared->model = std::move(model);
    cache.byPath[file] = {key, shared};
    return std::unique_ptr<AcousticModel>(std::make_unique<SharedTorchModel>(std::move(shared), name));
}

} // namespace qc::speech
