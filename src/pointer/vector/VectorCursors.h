#pragma once

#include "model/pointer/CursorImageInfo.h"
#include "platform/settings/Setting.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qc::pointer {

// Recognises which recorded pointer images are standard pointer shapes we can draw sharply, and
// draws those at any pixel density. Candidates are the built-in arrow and the shapes of the X
// cursor theme (bitmaps at the largest size the theme holds). A recorded image is matched when
// its size and hot spot agree with a candidate's and their shapes are nearly the same; other
// images keep their recorded bitmap. Created once per opened recording, then shared by every
// drawing thread.
class VectorCursors {
public:
    // A drawing recorded images are matched against. Sizes and hot spots in points, y down.
    struct Candidate {
        QString name;  // "arrow" for the built-in arrow, else the theme's file name
        QImage bitmap; // null for the built-in arrow
        double width = 0;
        double height = 0;
        double hotX = 0;
        double hotY = 0;
    };
    using Candidates = std::shared_ptr<const std::vector<Candidate>>;

    // The file of a recorded pointer image inside the package; none when it has none.
    using ImagePath = std::function<std::optional<std::filesystem::path>(const CursorImageInfo&)>;

    // Pointer images of the package in `folder`, by the file names of the pointer record. A name
    // that is not a bare file name (a folder part, "." or "..") gives none, so no image is read
    // from outside the package.
    static ImagePath packageImages(std::filesystem::path folder);

    // A rendered drawing: `scale` pixels per point over the recorded image's size in points.
    struct Rendered {
        QImage image;
        double scale = 1;
    };

    // The largest side, in pixels, of a recorded pointer image that is read, and of a drawing
    // that is rendered.
    static constexpr int largestSide = 4096;
    // The theme folder used when the setting is empty.
    static constexpr const char* defaultThemeFolder = "/usr/share/icons/Adwaita/cursors";
    // The folder of X cursor files the recorded shapes are matched against.
    static constexpr StringSetting themeFolderSetting{"pointerThemeFolder", defaultThemeFolder};

    // Matches every image of `cursors` against `candidates`. Never fails.
    VectorCursors(const std::vector<CursorImageInfo>& cursors, const ImagePath& imagePath, Candidates candidates);

    // The built-in arrow followed by the shapes of the theme in `themeFolder`.
    static Candidates candidatesFrom(const QString& themeFolder, int desktopSize = 24);
    // The process-wide candidate list of a theme folder, built the first time that folder is
    // asked for and kept.
    static Candidates shared(const QString& themeFolder);
    // A recorded pointer image, read with the reader's allocation limit; a null image when it
    // cannot be read or is larger than largestSide on a side.
    static QImage recordedImage(const std::filesystem::path& file);

    // The drawing for a recognised image at `pixelsPerPoint`; none when the image was not
    // recognised, the density is not above 0 or rendering failed. The caller draws it scaled by
    // density ÷ scale with the recorded hot spot. Rendered images are cached per scale step.
    std::optional<Rendered> image(std::int64_t id, double pixelsPerPoint) const;

    // A density rounded up to the next half power of two: 1, √2, 2, 2√2, 4 ...
    static double scaleFor(double pixelsPerPoint);
    // A candidate drawn over width × height points at `scale` pixels per point, with the arrow's
    // soft shadow (theme bitmaps carry their own); a null image when it would be empty or larger
    // than largestSide.
    static QImage render(const Candidate& candidate, double width, double height, double scale);
    // One value per pixel of the image scaled to w × h: alpha / 255 + red / 510, so opaque black
    // is 1 and opaque white 1.5.
    static std::vector<float> shapeMask(const QImage& image, int w, int h);
    // Σ(option − recorded)² ÷ Σ recorded²; +∞ when the masks differ in length, are empty or the
    // recorded one is all zero.
    static double difference(const std::vector<float>& option, const std::vector<float>& recorded);

    // One line per recorded image, in order, saying how it was matched.
    const std::vector<std::string>& report() const { return report_; }
    // The candidate name of every recognised image.
    const std::map<std::int64_t, QString>& names() const { return names_; }

private:
    struct Match {
        std::size_t candidate = 0;
        double width = 0;
        double height = 0;
    };
    void matchOne(const CursorImageInfo& info, const ImagePath& imagePath);

    Candidates candidates_;
    std::map<std::int64_t, Match> matches_;
    std::vector<std::string> report_;
    std::map<std::int64_t, QString> names_;
    mutable std::mutex lock_;
    mutable std::map<std::int64_t, std::map<double, QImage>> cache_;
};

} // namespace qc::pointer
