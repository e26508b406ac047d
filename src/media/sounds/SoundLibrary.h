#pragma once

#include "base/Result.h"
#include "media/effects/EffectsFile.h"
#include "media/effects/EffectsTrack.h"
#include "media/effects/SoundKind.h"
#include "model/look/SoundStyle.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qc::media {

// Plays a rendered sound preview (16-bit 48 kHz mono WAV); the window side implements it with
// the desktop's sound output.
class SoundPreviewPlayer {
public:
    virtual ~SoundPreviewPlayer() = default;
    virtual void play(const std::filesystem::path& wav) = 0;
};

// A chosen file that was not added, and why.
struct RejectedSound {
    std::string name;   // the file's name
    std::string reason; // a sentence
};

// The recorded key, click and marker sounds: built-in files, and the user's own files that
// replace them kind by kind. Both lie in one folder per kind ("key", "space", "returnKey",
// "backspace", "click", "mouseDown", "mouseUp", "highlight") of their root; the user's root is
// "Quellcast/Sounds" in the data folder ($XDG_DATA_HOME). Files are wav, mp3, m4a, aif, aiff or
// caf. The user's copies are named with their order, "03-tap.wav".
// Changes go through the main thread; `decodedSounds` and the readers may be called from any
// thread (a preview build reads the library while the settings page changes it).
class SoundLibrary {
public:
    using Files = std::map<SoundEffects::Kind, std::vector<std::filesystem::path>>;

    // A user sound is at most this long when added or previewed, and when mixed (marker
    // strokes may be longer: they are fitted to the drag).
    static constexpr double kLongestSound = 1.5;
    static constexpr double kLongestStroke = 12;

    // The program's one library, made on first use.
    static SoundLibrary& shared();

    SoundLibrary(std::filesystem::path root, std::optional<std::filesystem::path> bundledRoot);

    // The user's files per kind, sorted by name; kinds without files are absent.
    Files files() const;
    const Files& bundled() const { return bundled_; }
    // What the recorded style plays, as the Audio panel and the agent's sound tool say it: no
    // recorded set ships yet, so without built-in files it plays the person's own sounds and
    // synthesizes the rest.
    std::string recordedStyleSentence() const;
    // Raised by one each time `files` changes; previews rebuild when it does.
    int version() const;
    const std::filesystem::path& root() const { return root_; }

    // Reads the user's folders again; `version` moves only when something changed (and always
    // on the first reload), and then every observer hears of it once.
    void reload();

    // Called after each move of `version`, on the thread that changed the library (the main
    // thread). Observers may read the library.
    using Observer = std::function<void()>;
    int observe(Observer observer);
    void unobserve(int id);

    // Adds the chosen files to a kind (or replaces the kind's files): each is decoded first, and
    // one that cannot be is not copied but returned with the reason. Fails with a sentence when
    // the folder cannot be made or a file cannot be copied.
    Result<std::vector<RejectedSound>, std::string> store(SoundEffects::Kind kind,
                                                          const std::vector<std::filesystem::path>& chosen,
                                                          bool replacing);
    // Removes the user's files of a kind: the built-in ones sound again.
    void reset(SoundEffects::Kind kind);

    // Plays one sound of a kind as a video of `style` would: a user file (for the recorded style
    // also a built-in one) or, without one or when it cannot be decoded, the synthesized sound.
    // A render that fails stays silent.
    void preview(SoundEffects::Kind kind, SoundEffects::Style style, SoundPreviewPlayer& player);

    // The decoded variants per kind for the effects track: the user's files, and for the
    // recorded style the built-in ones of the kinds the user did not replace. Files that cannot
    // be decoded are left out; a kind without any is synthesized.
    SoundEffects::Variants decodedSounds(SoundEffects::Style style) const;

    // "Couldn't read: a.wav, b.mp3" for the settings page; empty when nothing was rejected.
    static std::string rejectedSentence(const std::vector<RejectedSound>& rejected);

    static Files scan(const std::filesystem::path& root);

private:
    std::filesystem::path root_;
    Files bundled_;
    mutable std::mutex lock_;
    Files files_;
    int version_ = 0;
    std::map<int, std::shared_ptr<Observer>> observers_;
    int nextObserver_ = 1;
    // The file of the last preview, deleted when the next one replaces it.
    std::shared_ptr<const SoundEffects::EffectsFile> previewFile_;
};

} // namespace qc::media
