#pragma once

#include "image/Image.h"
#include "image/ImageOps.h"
#include "model/captions/CaptionTrack.h"
#include "model/look/CanvasSettings.h"
#include "model/look/CaptionSettings.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace qc::render::captions {

// Where the split-screen webcam strip ends: `y` pixels above the frame's bottom edge, shown
// `amount` (0...1) of the way.
struct Seam {
    double y = 0;
    double amount = 0;
};

// Draws the burned-in subtitles of one track with one copy of the settings, both fixed at
// creation: a new edit makes a new renderer. Each phrase is typeset once per highlighted word
// and frame size and then served from a cache of at most about 400 images, emptied whole when
// it grows past that. Any number of render threads may ask for frames at once.
class CaptionRenderer {
public:
    static constexpr std::size_t cacheLimit = 400;
    static constexpr double fadeSeconds = 0.12;

    CaptionRenderer(CaptionTrack track, CaptionSettings settings, std::shared_ptr<const ImageOps> ops);

    const CaptionTrack& track() const { return track_; }
    const CaptionSettings& settings() const { return settings_; }

    // The subtitle at output time `t` on a frame of `size` pixels, placed in frame pixels (origin
    // at the top-left corner) and faded; none when no phrase is on screen or it cannot be drawn.
    // Any thread.
    std::optional<Image> image(double t, PixelSize size, Seam seam) const;

    // The word of a phrase highlighted at `t`: the last one started by then, -1 for none or
    // when highlighting is off.
    int highlightedWord(const CaptionTrack::Phrase& phrase, double t) const;

    // The phrase typeset on a transparent bitmap with its origin at (0, 0); none for a bitmap
    // without area. Any thread.
    std::optional<Image> draw(const CaptionTrack::Phrase& phrase, int highlighted, PixelSize frame) const;

    // The nominal text size of a frame height, before fitting.
    int nominalSize(double frameHeight) const;

    std::size_t cachedImages() const;

private:
    // Stores a drawn image under `key`, or forgets the key when drawing failed.
    void remember(const std::string& key, const std::optional<Image>& image) const;

    const CaptionTrack track_;
    const CaptionSettings settings_;
    const std::shared_ptr<const ImageOps> ops_;
    mutable std::mutex lock_; // guards cache_; never held while drawing
    mutable std::unordered_map<std::string, Image> cache_;
};

} // namespace qc::render::captions
