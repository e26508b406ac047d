#pragma once

#include "ui-kit/theme/Theme.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace qc::test {

// A dark window that hosts the controls under test, as the application's windows do.
inline std::unique_ptr<QWidget> darkHost(QSize size)
{
    auto host = std::make_unique<QWidget>();
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Theme::windowNS());
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    host->resize(size);
    return host;
}

// The folder the gallery's pictures go to: <build>/ui-kit-gallery/scale-<n>.
inline QDir galleryDir(double scale)
{
    const char* build = std::getenv("QC_BUILD_DIR");
    const QDir dir(QString::fromLocal8Bit(build ? build : ".") +
                   QStringLiteral("/ui-kit-gallery/scale-%1").arg(int(std::lround(scale))));
    QDir().mkpath(dir.path());
    return dir;
}

// Shows `host`, grabs it at the screen's scale and writes the picture for a person to look at.
inline QImage shoot(QWidget& host, const QString& name)
{
    host.show();
    QCoreApplication::processEvents();
    const QImage image = host.grab().toImage();
    const QDir dir = galleryDir(image.devicePixelRatio());
    EXPECT_TRUE(image.save(dir.filePath(name + QStringLiteral(".png")))) << name.toStdString();
    return image;
}

// The colour at a point in layout coordinates of a picture taken at any scale.
inline QColor pixelAt(const QImage& image, QPointF at)
{
    const double scale = image.devicePixelRatio();
    const int x = std::clamp(int(std::floor(at.x() * scale + scale / 2 - 0.5)), 0, image.width() - 1);
    const int y = std::clamp(int(std::floor(at.y() * scale + scale / 2 - 0.5)), 0, image.height() - 1);
    return image.pixelColor(x, y);
}

inline void expectColour(const QImage& image, QPointF at, QColor expected, int tolerance = 2)
{
    const QColor got = pixelAt(image, at);
    EXPECT_NEAR(got.red(), expected.red(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(got.green(), expected.green(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(got.blue(), expected.blue(), tolerance) << at.x() << "," << at.y();
}

// `top` laid on `under` at its opacity.
inline QColor over(const QColor& top, const QColor& under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)), float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// How many pixels of `area` (layout coordinates) satisfy `test`.
template <class Test>
int pixelsIn(const QImage& image, QRectF area, Test test)
{
    const double scale = image.devicePixelRatio();
    const QRect px = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

// How many pixels of `area` differ from `background` by more than a trace.
inline int inkIn(const QImage& image, QRectF area, QColor background)
{
    return pixelsIn(image, area, [&](const QColor& c) {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) > 24;
    });
}

}  // namespace qc::test
