#pragma once

#include <QImage>
#include <QString>

#include <filesystem>

namespace qc::render {

// Writes an X cursor theme file `folder`/`name` holding one image of nominal size `nominal` with
// its hot spot at image pixel (`hotX`, `hotY`). False when it cannot be written.
bool writeThemeFile(const std::filesystem::path& folder, const QString& name, const QImage& image, int nominal,
                    int hotX, int hotY);

} // namespace qc::render
