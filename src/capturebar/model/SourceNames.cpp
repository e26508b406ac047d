/*
 * Puts the capture source's state into the titles, help texts and rows of the source menus. The
 * functions keep no state and depend only on their arguments. The two about exact sizes make the
 * same swap of the free shape for 16:9, which keeps the section title in step with the rows below
 * it.
 */
#include "capturebar/model/SourceNames.h"

#include <QTextBoundaryFinder>

namespace qc::bar {

QString screenName(std::optional<std::uint32_t> id, const std::vector<NamedDisplay>& displays)
{
    if (!id)
        return "Display";
    for (const auto& display : displays)
        if (display.id == *id && !display.name.isEmpty())
            return display.name;
    return QString("Display %1").arg(*id);
}

namespace {

// Offsets at which user-perceived characters start, the text's end included.
std::vector<qsizetype> graphemeStarts(const QString& text)
{
    std::vector<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and moves before the first push, so 0 is left out: entry i is the end
    // of character i + 1, and the size is the number of characters. "abc" gives 1, 2, 3.
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        starts.push_back(at);
    return starts;
}

} // namespace

QString windowName(const QString& appName, const QString& title)
{
    QString name = appName.isEmpty() ? QString("Window") : appName;
    if (title.isEmpty())
        return name;
    QString shown = title;
    const auto ends = graphemeStarts(title);
    // ends[46] is the end of the 47th character, so 51 characters become 47 and the ellipsis while
    // 50 stay whole. Cutting at a boundary keeps an emoji or a combined accent in one piece.
    if (ends.size() > 50)
        shown = title.left(ends[46]) + QString::fromUtf8("\u2026");
    return name + QString::fromUtf8(" \u2014 ") + shown;
}

QString areaHelp(const std::optional<QRectF>& region)
{
    if (!region)
        return "Drag a rectangle on screen to record just that area (right-click for a shape or size)";
    return QString::fromUtf8("Area %1 \u00d7 %2: click to change it, right-click for a shape or size")
        .arg(qint64(region->width()))
        .arg(qint64(region->height()));
}

WindowMenuHead windowMenuHead(bool screenAccess, bool windowsListed)
{
    if (!screenAccess)
        return {QString::fromUtf8("Allow Screen Recording to List Windows\u2026"), false, false};
    return {QString::fromUtf8("Click a Window on Screen\u2026"), true, !windowsListed};
}

ResizeMenuHead resizeMenuHead(bool windowMode, bool windowChosen, const QString& selectedApp)
{
    if (!windowMode)
        return {"Resize Window", false};
    return {"Resize " + selectedApp + " Window", windowChosen};
}

QString shortLabel(CaptureRatio ratio)
{
    const QString label = QString::fromUtf8(ratio.label().data(), qsizetype(ratio.label().size()));
    return label.section("  ", 0, 0);
}

QString sizeSectionTitle(CaptureRatio ratio)
{
    const CaptureRatio shown = ratio == CaptureRatio::free ? CaptureRatio::r16x9 : ratio;
    return "Exact size (" + shortLabel(shown) + ")";
}

std::vector<SizeRow> areaSizeRows(CaptureRatio ratio, const std::optional<AreaScreen>& screen)
{
    const CaptureRatio shown = ratio == CaptureRatio::free ? CaptureRatio::r16x9 : ratio;
    std::vector<SizeRow> rows;
    for (const auto& size : shown.standardSizes()) {
        bool fits = false;
        // Sizes are in pixels and the frame in points: 3840 pixels at scale 2 need 1920 points of
        // width. With no screen, or a scale that cannot divide, the rows are still listed but
        // disabled.
        if (screen && screen->scale > 0) {
            fits = size.pixels.width() / screen->scale <= screen->frame.width()
                && size.pixels.height() / screen->scale <= screen->frame.height();
        }
        rows.push_back({QString::fromStdString(size.name), size.pixels, fits});
    }
    return rows;
}

} // namespace qc::bar
