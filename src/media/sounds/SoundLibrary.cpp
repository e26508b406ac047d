/*
 * Keeps the user's own sounds as one folder per kind under a root, beside a built-in set that is
 * scanned once at construction. Storing and resetting change the folders and then call `reload`,
 * which scans them again, raises the version and tells the observers when the list differs.
 * Previews and the effects track pick files from these lists and decode them through the cache of
 * `decodeCustomSound`. The lock guards the list, the version and the observers; the built-in set
 * is read without it, as nothing here changes it later.
 */
#include "media/sounds/SoundLibrary.h"

#include "base/folders/StandardLocations.h"
#include "base/log/Log.h"
#include "media/effects/Synthesis.h"
#include "media/sounds/CustomSounds.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace qc::media {

namespace {

using SoundEffects::Kind;

// The ending is lowercased first, so "Click.WAV" passes. Just the name is judged here; whether the
// file decodes shows later.
bool acceptedExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::set<std::string> accepted{".wav", ".mp3", ".m4a", ".aif", ".aiff", ".caf"};
    return accepted.count(ext) > 0;
}

std::filesystem::path folderOf(const std::filesystem::path& root, Kind kind)
{
    return root / std::string(SoundEffects::rawValue(kind));
}

// The limit is part of the decode cache's key, so one file asked for with two limits is decoded
// and kept twice.
double longestFor(Kind kind)
{
    return kind == Kind::highlight ? SoundLibrary::kLongestStroke : SoundLibrary::kLongestSound;
}

// The built-in sounds beside the installed program: <prefix>/share/quellcast/Sounds.
std::optional<std::filesystem::path> installedSounds()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    // Two steps up from the program: /usr/bin/app gives /usr/share/quellcast/Sounds.
    return exe.parent_path().parent_path() / "share" / "quellcast" / "Sounds";
}

std::string counts(const SoundLibrary::Files& files)
{
    std::string text = "[";
    for (const auto& [kind, list] : files)
        text += (text.size() > 1 ? ", " : "") + std::string(SoundEffects::rawValue(kind)) + ": " + std::to_string(list.size());
    return text + "]";
}

} // namespace

SoundLibrary& SoundLibrary::shared()
{
    // Made on the first call, which the language runs once even when threads race, and never
    // deleted, so it can still be used while other statics are destroyed at exit.
    static SoundLibrary* library = [] {
        auto* made = new SoundLibrary(files::applicationSupportFolder() / "Sounds", installedSounds());
        Log::write("sounds: built-in " + counts(made->bundled()) + ", custom " + counts(made->files()));
        return made;
    }();
    return *library;
}

std::string SoundLibrary::recordedStyleSentence() const
{
    if (bundled_.empty())
        return "Recorded: your own sounds from Customize Sounds, synthesized where you gave none (no recorded set "
               "comes with Quellcast yet).";
    return "Recorded: a real keyboard and mouse.";
}

SoundLibrary::SoundLibrary(std::filesystem::path root, std::optional<std::filesystem::path> bundledRoot)
    : root_(std::move(root)), bundled_(bundledRoot ? scan(*bundledRoot) : Files{})
{
    reload();
}

// A kind whose folder cannot be opened, or holds no accepted file, gets no entry at all. An empty
// result therefore means no sounds of any kind, which `recordedStyleSentence` relies on.
SoundLibrary::Files SoundLibrary::scan(const std::filesystem::path& root)
{
    Files found;
    for (Kind kind : SoundEffects::allKinds) {
        std::vector<std::filesystem::path> list;
        std::error_code ec;
        std::filesystem::directory_iterator entries(folderOf(root, kind), ec);
        if (ec)
            continue;
        for (const auto& entry : entries)
            if (acceptedExtension(entry.path()))
                list.push_back(entry.path());
        // A folder lists its entries in no fixed order. Sorting lets `reload` compare two scans,
        // and keeps the order that the number prefixes from `store` give.
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
        if (!list.empty())
            found[kind] = std::move(list);
    }
    return found;
}

// Returns a copy, so callers can walk the list without holding the lock while another thread
// reloads.
SoundLibrary::Files SoundLibrary::files() const
{
    std::lock_guard guard(lock_);
    return files_;
}

int SoundLibrary::version() const
{
    std::lock_guard guard(lock_);
    return version_;
}

void SoundLibrary::reload()
{
    Files found = scan(root_);
    std::vector<std::shared_ptr<Observer>> told;
    {
        std::lock_guard guard(lock_);
        // An unchanged list tells nobody. While the version is still 0 the scan counts even if it
        // found nothing, so an empty library also leaves 0.
        if (found == files_ && version_ != 0)
            return;
        files_ = std::move(found);
        ++version_;
        // The shared pointers keep each observer alive after the lock is released, even if
        // `unobserve` runs meanwhile; such an observer can still get this one call after its
        // removal.
        for (const auto& [id, observer] : observers_)
            told.push_back(observer);
    }
    // Outside the lock: an observer reads the library.
    for (const auto& observer : told)
        (*observer)();
}

int SoundLibrary::observe(Observer observer)
{
    std::lock_guard guard(lock_);
    const int id = nextObserver_++;
    observers_.emplace(id, std::make_shared<Observer>(std::move(observer)));
    return id;
}

void SoundLibrary::unobserve(int id)
{
    std::lock_guard guard(lock_);
    observers_.erase(id);
}

// Rejected files do not make the call fail: they come back in the list while the others are
// stored. An error is returned just for a folder that cannot be made or a file that cannot be
// copied.
Result<std::vector<RejectedSound>, std::string> SoundLibrary::store(Kind kind, const std::vector<std::filesystem::path>& chosen,
                                                                    bool replacing)
{
    std::vector<RejectedSound> rejected;
    std::vector<std::filesystem::path> accepted;
    for (const auto& file : chosen) {
        // Every file is decoded before the folder is touched, so a choice with no usable file
        // leaves the library as it was.
        auto decoded = decodeCustomSound(file, kLongestSound);
        if (!decoded)
            rejected.push_back({file.filename().string(), decoded.error()});
        else if (decoded->empty())
            rejected.push_back({file.filename().string(), "The file \"" + file.filename().string() + "\" holds no sound."});
        else
            accepted.push_back(file);
    }
    if (accepted.empty())
        return rejected;
    const std::filesystem::path folder = folderOf(root_, kind);
    std::error_code ec;
    // Replacing: the old files step aside first, so that files chosen from the kind's own folder
    // are still there to copy; they go once the new ones are in.
    std::filesystem::path replaced;
    if (replacing && std::filesystem::exists(folder, ec)) {
        std::vector<bool> inFolder;
        // Asked before the rename below, because `equivalent` needs the folder to be still at its
        // path.
        for (const auto& file : accepted)
            inFolder.push_back(std::filesystem::equivalent(file.parent_path(), folder, ec));
        // The folder set aside has a name that is no kind's, so a scan does not pick it up.
        replaced = root_ / ("." + folder.filename().string() + "-replaced");
        std::filesystem::remove_all(replaced, ec);
        std::filesystem::rename(folder, replaced, ec);
        if (ec) {
            replaced.clear();
            std::filesystem::remove_all(folder, ec);
        } else {
            // Paths into the renamed folder no longer exist, so they are pointed at its new place;
            // files from elsewhere keep theirs.
            for (std::size_t i = 0; i < accepted.size(); ++i)
                if (inFolder[i])
                    accepted[i] = replaced / accepted[i].filename();
        }
        ec.clear();
    }
    const auto dropReplaced = [&] {
        std::error_code ignored;
        if (!replaced.empty())
            std::filesystem::remove_all(replaced, ignored);
    };
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        // Nothing was copied: the old files come back.
        std::error_code ignored;
        if (!replaced.empty())
            std::filesystem::rename(replaced, folder, ignored);
        return fail("The sound library's folder \"" + folder.string() + "\" could not be made (" + ec.message() + ").");
    }
    std::size_t number = 1;
    if (!replacing) {
        const Files now = files();
        // Added files are numbered on from those present: with three in the folder, "tap.wav"
        // becomes "04-tap.wav". When replacing, numbers start at "01-".
        if (auto found = now.find(kind); found != now.end())
            number = found->second.size() + 1;
    }
    for (const auto& file : accepted) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02zu-", number++);
        const auto target = folder / (prefix + file.filename().string());
        // With no copy option set, an existing target is an error and is never overwritten.
        std::filesystem::copy_file(file, target, std::filesystem::copy_options::none, ec);
        if (ec) {
            dropReplaced();
            // Files copied before the failure stay in the folder, so the list is read again to
            // show them.
            reload();
            return fail("\"" + file.filename().string() + "\" could not be copied into the sound library (" + ec.message()
                        + ").");
        }
    }
    dropReplaced();
    reload();
    return rejected;
}

// With its own folder gone, the kind falls back to the built-in sounds in the recorded style. A
// missing folder is no error.
void SoundLibrary::reset(Kind kind)
{
    std::error_code ec;
    std::filesystem::remove_all(folderOf(root_, kind), ec);
    reload();
}

std::string SoundLibrary::rejectedSentence(const std::vector<RejectedSound>& rejected)
{
    if (rejected.empty())
        return {};
    std::string names;
    for (const auto& r : rejected)
        names += (names.empty() ? "" : ", ") + r.name;
    return "Couldn't read: " + names;
}

// Own files come first whatever the style, then built-in ones for the recorded style; one is drawn
// at random. With none, or when the drawn file fails or is empty, a synthesized sound plays.
void SoundLibrary::preview(Kind kind, SoundEffects::Style style, SoundPreviewPlayer& player)
{
    std::vector<std::filesystem::path> candidates;
    const Files own = files();
    if (auto found = own.find(kind); found != own.end())
        candidates = found->second;
    else if (style == SoundEffects::Style::recorded)
        if (auto built = bundled_.find(kind); built != bundled_.end())
            candidates = built->second;
    std::vector<float> sound;
    if (!candidates.empty()) {
        std::random_device device;
        const auto& file = candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(device)];
        if (auto decoded = decodeCustomSound(file, kLongestSound); decoded && !decoded->empty())
            sound = std::move(*decoded);
        else if (!decoded)
            Log::write("sound preview: " + decoded.error());
    }
    if (sound.empty()) {
        SoundEffects::SeededRandom rng;
        sound = SoundEffects::synthesize(kind, 0.8, rng);
    }
    // Measured before the samples are moved away on the next line. A 0.30 s sound gets 0.35 s: it
    // starts at 0.01 and leaves 0.04 s after its end.
    const double duration = double(sound.size()) / SoundEffects::kSampleRate + 0.05;
    const SoundEffects::Variants variants{{kind, {std::move(sound)}}};
    auto rendered = SoundEffects::render({{0.01, kind, {}, {}}}, duration, variants, std::nullopt);
    if (!rendered || !*rendered) {
        if (!rendered)
            Log::write("sound preview failed: " + rendered.error());
        return;
    }
    // Held as a member so that the file outlives this call while the player reads it; the next
    // preview replaces it.
    previewFile_ = std::make_shared<const SoundEffects::EffectsFile>(**rendered);
    player.play(**rendered);
}

SoundEffects::Variants SoundLibrary::decodedSounds(SoundEffects::Style style) const
{
    Files chosen = style == SoundEffects::Style::recorded ? bundled_ : Files{};
    // Own files replace a kind's whole built-in list and are not mixed with it: two own files
    // against five built-in ones leave two. They apply to every style.
    for (auto& [kind, list] : files())
        chosen[kind] = list;
    SoundEffects::Variants variants;
    for (const auto& [kind, list] : chosen) {
        std::vector<std::vector<float>> decoded;
        for (const auto& file : list) {
            auto sound = decodeCustomSound(file, longestFor(kind));
            if (!sound)
                Log::write("sounds: left out " + file.filename().string() + ": " + sound.error());
            else if (!sound->empty())
                decoded.push_back(std::move(*sound));
        }
        // A kind with no usable sound gets no entry, even if built-in files were displaced by own
        // ones that failed to decode.
        if (!decoded.empty())
            variants[kind] = std::move(decoded);
    }
    return variants;
}

} // namespace qc::media
