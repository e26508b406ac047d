/*
 * Draws on in-memory images with QPainter and encodes the result. withGrid lays labelled lines
 * over a copy of one frame, tiled sets many frames out in cells, and jpegImageItem turns a picture
 * into the JSON item to send. contactSheetTimes draws nothing: it picks times and makes label
 * texts. Both drawing functions take their font from digitsFont and their text from drawLabel.
 */
#include "agent/frames/FramePictures.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/ToolContent.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc::agent {
namespace {

constexpr int labelBand = 22;
const QColor yellow(255, 255, 0);

QFont digitsFont(double pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

// Text with its baseline starting at `origin`, on a box of `background` when one is given.
void drawLabel(QPainter& painter, const QString& text, QPointF origin, const QColor& colour,
               std::optional<QColor> background = std::nullopt)
{
    if (background) {
        // boundingRect is relative to the baseline, so it is moved to `origin`. The box is filled
        // before the text is drawn, or it would cover it.
        const QRectF box = QFontMetricsF(painter.font()).boundingRect(text).translated(origin);
        painter.fillRect(box, *background);
    }
    painter.setPen(colour);
    painter.drawText(origin, text);
}

} // namespace

std::optional<QImage> withGrid(const QImage& frame)
{
    if (frame.isNull())
        return std::nullopt;
    QImage out = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double w = out.width();
    const double h = out.height();
    QPainter painter(&out);
    if (!painter.isActive())
        return std::nullopt;
    // A frame 1920 wide gets digits of 21 pixels; below 900 wide they stay at 10.
    painter.setFont(digitsFont(std::max(w / 90, 10.0), QFont::Bold));
    QColor shade(0, 0, 0);
    shade.setAlphaF(0.6f);
    for (int i = 1; i <= 9; ++i) {
        const double x = i / 10.0 * w;
        const double y = i / 10.0 * h; // from the top, as pointer positions are
        QColor line = yellow;
        // The lines at 0.5 are denser and thicker, which marks the centre among the nine.
        line.setAlphaF(i == 5 ? 0.75f : 0.45f);
        painter.setPen(QPen(line, i == 5 ? 2 : 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
        painter.drawLine(QPointF(0, y), QPointF(w, y));
        const QString label = QString::fromStdString(fixed(i / 10.0, 1));
        drawLabel(painter, label, QPointF(x + 3, 18 + w / 90), yellow, shade);
        drawLabel(painter, label, QPointF(3, y - 2), yellow, shade);
    }
    // Ended by hand, since the return value is made from `out` before the painter's destructor
    // would run.
    painter.end();
    return out;
}

Result<nlohmann::json, McpError> jpegImageItem(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    if (picture.isNull() || !writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        return fail(McpError{"Couldn't encode the image."});
    return jpegItem(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

Result<QImage, McpError> tiled(const std::vector<LabelledFrame>& frames, double cellWidth)
{
    const int n = int(frames.size());
    if (n == 0)
        return fail(McpError{"No frames to draw."});
    const int columns = n < 7 ? 2 : n <= 12 ? 3 : 4;
    // Rounds up: 7 frames in 3 columns take (7 + 2) / 3 = 3 rows, the last holding one picture.
    const int rows = (n + columns - 1) / columns;
    // The first frame sets the height of every cell: 1280 x 720 at a cellWidth of 480 gives 270,
    // and 292 with the label band. The lower bound of 1 avoids a division by zero when that image
    // is null.
    const double pictureHeight = cellWidth * frames[0].image.height() / std::max(frames[0].image.width(), 1);
    const double cellHeight = pictureHeight + labelBand;
    QImage sheet(int(cellWidth * columns), int(cellHeight * rows), QImage::Format_RGB32);
    if (sheet.isNull())
        return fail(McpError{"Couldn't draw the sheet."});
    sheet.fill(QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    QPainter painter(&sheet);
    if (!painter.isActive())
        return fail(McpError{"Couldn't draw the sheet."});
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(digitsFont(13, QFont::DemiBold));
    for (int i = 0; i < n; ++i) {
        const double x = cellWidth * (i % columns);
        const double top = cellHeight * (i / columns) + labelBand;
        painter.drawImage(QRectF(x, top, cellWidth, pictureHeight), frames[std::size_t(i)].image);
        drawLabel(painter, QString::fromStdString(frames[std::size_t(i)].label), QPointF(x + 6, top - 4), Qt::white);
    }
    painter.end();
    return sheet;
}

std::vector<std::pair<double, std::string>> contactSheetTimes(double from, double to, int count)
{
    std::vector<std::pair<double, std::string>> times;
    for (int i = 0; i < count; ++i) {
        // The half puts each time in the middle of its slice: 0 to 10 with a count of 4 gives
        // 1.25, 3.75, 6.25 and 8.75. A count of zero or less never reaches the division.
        const double t = from + (i + 0.5) * (to - from) / count;
        times.emplace_back(t, fixed(t, 1) + " s");
    }
    return times;
}

} // namespace qc::agent
