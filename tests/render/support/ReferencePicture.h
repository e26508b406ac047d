/*
 * Turns a rendered frame into a QImage, saves it as a gallery PNG, then compares it byte by byte
 * with a stored reference, which it first overwrites when an update is asked for. The gallery copy
 * is saved before any check can return, so a mismatched frame is there to look at. A failed ASSERT
 * leaves only this function; the calling test goes on.
 */
#pragma once

#include "image/Image.h"
#include "render/support/ImageAsQImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace qc::test {

// The frame matches its reference picture (tests/render/data/<folder>/<name>.png) within a
// small tolerance, and goes to the gallery under the build folder (tests/render/<folder>-gallery)
// for a person to look at. QC_UPDATE_GOLDEN=1 writes the references anew.
inline void expectMatchesReference(const render::Image& frame, const std::string& folder, const std::string& name)
{
    const QImage picture = toQImage(frame);
    const char* build = std::getenv("QC_BUILD_DIR");
    const std::filesystem::path gallery = std::filesystem::path(build ? build : ".") / ("tests/render/" + folder + "-gallery");
    std::filesystem::create_directories(gallery);
    picture.save(QString::fromStdString((gallery / (name + ".png")).string()));
    const char* root = std::getenv("QC_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string path = std::string(root) + "/tests/render/data/" + folder + "/" + name + ".png";
    if (const char* update = std::getenv("QC_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    }
    // Loaded from disk even right after an update, so the saved PNG itself takes part in the
    // comparison.
    QImage reference(QString::fromStdString(path));
    ASSERT_FALSE(reference.isNull()) << "missing " << path << "; run with QC_UPDATE_GOLDEN=1 to write it";
    reference = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(reference.size(), picture.size()) << name;
    int worst = 0;
    double total = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* a = picture.constScanLine(y);
        const std::uint8_t* b = reference.constScanLine(y);
        for (int i = 0; i < picture.width() * 4; ++i) {
            const int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            total += d;
        }
    }
    EXPECT_LE(worst, 6) << name;
    // The mean catches a faint shift over the whole frame that the limit of 6 lets through: a 100
    // x 50 frame has 20000 channel bytes, so their differences must add up to less than 10000.
    EXPECT_LT(total / (picture.width() * picture.height() * 4.0), 0.5) << name;
}

} // namespace qc::test
