#include "speech/aligner/TorchAcousticModel.h"

#include "base/log/Log.h"
#include "speech/aligner/BuiltRunner.h"
#include "speech/models/SpeechModels.h"
#include "speech/torchrunner/TorchRunner.h"

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qc::speech {

namespace {

std::atomic<int> modelsInMemory{0};

// A model from the runner module, shared by the aligners of one file.
struct SharedModel {
    SharedModel() { ++modelsInMemory; }
    ~SharedModel() { --modelsInMemory; }
    SharedModel(const SharedModel&) = delete;
    SharedModel& operator=(const SharedModel&) = delete;

    std::unique_ptr<AcousticModel> model;
    std::mutex running;
};

struct FileKey {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> keyOf(const std::filesystem::path& file)
{
    std::error_code error;
    FileKey key{std::filesystem::file_size(file, error), {}};
    if (!error)
        key.modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return key;
}

// The models read so far, kept while their files stay as they were read: a model is hundreds
// of megabytes, so one whose file was removed or replaced is let go (an aligner still using it
// keeps it until it ends). The speech-model store says when files were removed or installed.
class ModelCache final : public SpeechModelsObserver {
public:
    // Held through a whole load: a second caller waits for the first load instead of reading
    // the file too.
    std::mutex loading;

    std::shared_ptr<SharedModel> find(const std::filesystem::path& file, const FileKey& key)
    {
        std::lock_guard guard(entries_);
        auto it = byPath_.find(file);
        return it != byPath_.end() && it->second.first == key ? it->second.second : nullptr;
    }

    void forget(const std::filesystem::path& file)
    {
        std::shared_ptr<SharedModel> dropped;
        std::lock_guard guard(entries_);
        if (auto it = byPath_.find(file); it != byPath_.end()) {
            dropped = std::move(it->second.second);
            byPath_.erase(it);
        }
    }

    void keep(const std::filesystem::path& file, const FileKey& key, std::shared_ptr<SharedModel> model)
    {
        {
            std::lock_guard guard(entries_);
            byPath_[file] = {key, std::move(model)};
        }
        std::call_once(watching_, [this] { subscription_ = SpeechModels::shared().subscribe(*this); });
    }

    void speechModelsChanged() override { dropStale(); }
    void speechModelInstalled(const SpeechModel&) override { dropStale(); }

private:
    // Only the list is locked here, never a load, so the main thread that hears of a removal
    // does not wait for a model being read.
    void dropStale()
    {
        std::vector<std::shared_ptr<SharedModel>> dropped; // freed after the lock is let go
        std::lock_guard guard(entries_);
        for (auto it = byPath_.begin(); it != byPath_.end();) {
            if (keyOf(it->first) == it->second.first) {
                ++it;
                continue;
            }
            Log::write("aligner: let go of the model in " + it->first.parent_path().filename().string()
                       + ", whose file was removed or replaced");
            dropped.push_back(std::move(it->second.second));
            it = byPath_.erase(it);
        }
    }

    std::mutex entries_;
    std::map<std::filesystem::path, std::pair<FileKey, std::shared_ptr<SharedModel>>> byPath_;
    std::once_flag watching_;
    SpeechModelsSubscription subscription_;
};

ModelCache& modelCache()
{
    static auto* cache = new ModelCache; // lives as long as the process, as the store it watches does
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

int acousticModelsInMemory()
{
    return modelsInMemory.load();
}

Result<std::unique_ptr<AcousticModel>, std::string> loadTorchAcousticModel(const std::filesystem::path& file,
                                                                            const std::string& name)
{
    const auto key = keyOf(file);
    if (!key)
        return fail(damagedSentence(name, "be read"));

    ModelCache& cache = modelCache();
    std::lock_guard guard(cache.loading);
    if (auto kept = cache.find(file, *key))
        return std::unique_ptr<AcousticModel>(std::make_unique<SharedTorchModel>(std::move(kept), name));
    // A file read afresh: the model of its former contents is let go before the new one is read.
    cache.forget(file);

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
    cache.keep(file, *key, shared);
    return std::unique_ptr<AcousticModel>(std::make_unique<SharedTorchModel>(std::move(shared), name));
}

} // namespace qc::speech
