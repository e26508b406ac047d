#include "media/effects/EffectsTrack.h"

#include "base/Uuid.h"
#include "base/folders/StandardLocations.h"
#include "platform/files/PrivateFiles.h"
#include "model/package/RecordingsFolder.h"
#include "media/effects/SeededRandom.h"
#include "media/effects/Synthesis.h"
#include "media/effects/WavWriter.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::SoundEffects {

namespace {

// The mix buffer is kept in blocks made only where a sound lands, so a long video with few
// sounds costs little memory; the silent rest is written from one block of zeros.
class SparseBuffer {
public:
    // About 5 ms: a key's sound touches two or three blocks, so a busy hour stays small.
    static constexpr std::size_t kBlock = 256;

    explicit SparseBuffer(std::size_t frames) : frames_(frames), blocks_((frames + kBlock - 1) / kBlock, nullptr) {}

    std::size_t frames() const { return frames_; }

    // Adds `sound` from frame `start`; what falls beyond the end is dropped.
    void add(const std::vector<float>& sound, std::size_t start)
    {
        for (std::size_t i = 0; i < sound.size() && start + i < frames_; ++i) {
            const std::size_t at = start + i;
            float*& block = blocks_[at / kBlock];
            if (!block)
                block = newBlock();
            block[at % kBlock] += sound[i];
        }
    }

    const float* block(std::size_t index) const { return blocks_[index]; }
    std::size_t blockCount() const { return blocks_.size(); }

private:
    // Blocks are handed out from pages of 256, so the many small sounds made and dropped in
    // between do not scatter the blocks over the heap.
    static constexpr std::size_t kPage = 1024;
    float* newBlock()
    {
        if (used_ == kPage || pages_.empty()) {
            pages_.push_back(std::make_unique<float[]>(kBlock * kPage)); // zeroed
            used_ = 0;
        }
        return pages_.back().get() + kBlock * used_++;
    }

    std::size_t frames_;
    std::vector<float*> blocks_;
    std::vector<std::unique_ptr<float[]>> pages_;
    std::size_t used_ = 0;
};

std::filesystem::path newFileIn(const std::filesystem::path& folder)
{
    return folder / (std::string(kFilePrefix) + std::to_string(::getpid()) + "-" + Uuid::make().string() + ".wav");
}

// The process number in an effects file's name ("quellcast-sfx-<pid>-…"); none when the name
// holds no usable one. 0 and below are not processes: kill() would probe a process group.
std::optional<pid_t> processOf(std::string_view name)
{
    name.remove_prefix(kFilePrefix.size());
    const std::string_view piece = name.substr(0, name.find('-'));
    std::int32_t pid = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), pid);
    if (ec != std::errc() || end != piece.data() + piece.size() || pid <= 0)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

Result<std::optional<std::filesystem::path>, std::string> render(const std::vector<Event>& events, double duration,
                                                                   const Variants& custom,
                                                                   const std::optional<std::filesystem::path>& scratch)
{
    if (events.empty() || !(duration > 0))
        return std::optional<std::filesystem::path>();
    if (!(duration <= kLongestDuration))
        return fail(std::string("The video is longer than 12 hours, too long for added key, click and marker sounds. "
                                "Turn those sounds off, or cut the video shorter."));
    const auto n = static_cast<std::size_t>(duration * kSampleRate);
    SparseBuffer buffer(n + 1);
    SeededRandom rng(SeededRandom::kRenderSeed);
    for (const Event& event : events) {
        const double length = event.length.value_or(0.8);
        std::vector<float> sound;
        const auto variants = custom.find(event.kind);
        if (variants != custom.end() && !variants->second.empty()) {
            const double gain = rng.uniform(0.9, 1.05);
            if (event.kind == Kind::highlight)
                sound = recordedStroke(variants->second, length, event.speed, rng);
            else
                sound = variants->second[rng.pick(variants->second.size())];
            for (float& s : sound)
                s = static_cast<float>(s * gain);
        } else if (event.kind == Kind::highlight) {
            sound = highlightSwipe(length, event.speed, rng);
        } else {
            sound = synthesize(event.kind, event.length, rng);
        }
        const double start = event.time * kSampleRate;
        if (start >= 0 && start < double(buffer.frames()))
            buffer.add(sound, static_cast<std::size_t>(start));
    }

    std::error_code ec;
    const std::filesystem::path folder = scratch.value_or(files::privateScratchFolder());
    const std::filesystem::path file = newFileIn(folder);
    // A package's scratch folder goes with the last file in it: another playback's file may
    // have taken it away since the folder was given.
    RecordingsFolder::keepScratch(folder);
    // The rhythm of the keys typed is the user's alone: the file is made 0600 in a folder no one
    // else may enter, before anything is written to it.
    if (auto made = files::createPrivateFile(file); !made || !made->close()) {
        const int error = made ? errno : made.error();
        if (made)
            RecordingsFolder::removeScratchFile(file);
        else
            RecordingsFolder::releaseScratch(folder);
        return fail("The sound effects could not be written to \"" + file.string() + "\" (" + std::strerror(error)
                    + "). Check that the disk has free space and that you may write there.");
    }
    auto writer = WavWriter::create(file, buffer.frames(), kSampleRate);
    if (!writer) {
        RecordingsFolder::removeScratchFile(file);
        return fail(writer.error());
    }
    std::vector<float> limited(SparseBuffer::kBlock);
    std::size_t silent = 0; // silent frames not yet written: written in one go
    for (std::size_t b = 0; b < buffer.blockCount(); ++b) {
        const std::size_t count = std::min(SparseBuffer::kBlock, buffer.frames() - b * SparseBuffer::kBlock);
        const float* block = buffer.block(b);
        if (!block) {
            silent += count;
            continue;
        }
        auto wrote = writer->writeSilence(silent);
        silent = 0;
        if (wrote) {
            // A soft limiter: overlapping sounds bend toward full scale instead of clipping.
            for (std::size_t i = 0; i < count; ++i)
                limited[i] = block[i] == 0 ? 0.0f : std::tanh(block[i]);
            wrote = writer->write(limited.data(), count);
        }
        if (!wrote) {
            RecordingsFolder::removeScratchFile(file);
            return fail(wrote.error());
        }
    }
    if (auto wrote = writer->writeSilence(silent); !wrote) {
        RecordingsFolder::removeScratchFile(file);
        return fail(wrote.error());
    }
    if (auto done = writer->finish(); !done) {
        RecordingsFolder::removeScratchFile(file);
        return fail(done.error());
    }
    return std::optional<std::filesystem::path>(file);
}

void cleanUpOldFiles(const std::optional<std::filesystem::path>& keep, const std::optional<std::filesystem::path>& folder,
                     bool ownFiles)
{
    const std::filesystem::path where = folder.value_or(files::privateScratchFolder());
    std::error_code ec;
    std::filesystem::directory_iterator entries(where, ec);
    if (ec)
        return;
    const pid_t self = ::getpid();
    const uid_t user = ::getuid();
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFilePrefix))
            continue;
        if (keep && entry.path().filename() == keep->filename()
            && std::filesystem::equivalent(entry.path(), *keep, ec))
            continue;
        struct stat info {};
        // Only our own files, and never through a link: the temporary folder is shared.
        if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != user)
            continue;
        bool remove = false;
        if (const auto pid = processOf(name)) {
            remove = *pid == self ? ownFiles : !processRuns(*pid);
        } else {
            const auto now = std::chrono::system_clock::now();
            const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
            remove = now - changed >= std::chrono::seconds(86400);
        }
        if (remove)
            std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace qc::SoundEffects
