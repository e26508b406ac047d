/*
 * Supplies the zoom drawer with its picker entries, slider ranges and readout texts, and turns the
 * picker's single mode into the follow flags kept on a block. Nothing is remembered between calls:
 * apart from setZoomMode, which edits the block it is given, the functions only compute a result
 * from their arguments. The answer of continuesBlockBefore is what zoomEaseSlider takes to choose
 * between its two sliders.
 */
#include "editorui/model/ZoomDrawerFacts.h"

#include <cmath>

namespace qc::editorui {

std::vector<DrawerChoice<ZoomSegment::Mode>> zoomModeChoices()
{
    using M = ZoomSegment::Mode;
    return {
        {M::automatic, QStringLiteral("Auto"), QStringLiteral("wand.and.sparkles"),
         QStringLiteral("Glides after the cursor to keep it in view.")},
        {M::follow, QStringLiteral("Follow"), QStringLiteral("scope"), QStringLiteral("Stays locked on the cursor.")},
        {M::typing, QStringLiteral("Typing"), QStringLiteral("character.cursor.ibeam"),
         QStringLiteral("Follows the text being typed, and stays on it when the typing stops.")},
        {M::manual, QStringLiteral("Manual"), QStringLiteral("viewfinder"), QStringLiteral("Stays on the part you pick.")},
    };
}

std::vector<DrawerChoice<ZoomSegment::EdgeStyle>> zoomEdgeChoices()
{
    using E = ZoomSegment::EdgeStyle;
    return {
        {E::stop, QStringLiteral("Stop"), QStringLiteral("rectangle.dashed"),
         QStringLiteral("The camera stops at the edges of the recording.")},
        {E::extend, QStringLiteral("Extend"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
         QStringLiteral("The camera keeps going; the last pixels are stretched out and blurred, so the edge melts "
                        "away.")},
        {E::mirror, QStringLiteral("Mirror"), QStringLiteral("square.split.2x1"),
         QStringLiteral("The camera keeps going; the recording is reflected beyond its edges.")},
        {E::softMirror, QStringLiteral("Soft"), QStringLiteral("aqi.medium"),
         QStringLiteral("The camera keeps going; the reflection blurs and darkens away from the edge.")},
        {E::backdrop, QStringLiteral("Backdrop"), QStringLiteral("macwindow"),
         QStringLiteral("The camera keeps going onto a background, the window floating on it with its rounded "
                        "corners and a soft shadow.")},
    };
}

void setZoomMode(ZoomSegment& block, ZoomSegment::Mode mode)
{
    // Manual is the one mode that leaves all three flags off; the others keep followCursor on and
    // differ in the two flags below. Typing, for instance, gives true, false, true. Each call
    // writes all three, so no flag of the previous mode survives.
    block.followCursor = mode != ZoomSegment::Mode::manual;
    block.tightFollow = mode == ZoomSegment::Mode::follow;
    block.followCaret = mode == ZoomSegment::Mode::typing;
}

bool continuesBlockBefore(const std::vector<ZoomSegment>& zooms, const ZoomSegment& block)
{
    // The block itself is skipped by id, since one shorter than 0.01 s would otherwise match its
    // own end. A small gap and a small overlap both count: for a start at 4.000, an end at 4.005
    // matches and one at 3.980 does not.
    for (const auto& other : zooms)
        if (other.id != block.id && std::abs(block.start - other.end) < 0.01) return true;
    return false;
}

bool showsTypingOptions(const ZoomSegment& block) { return block.followCursor && block.followCaret; }

ZoomEaseSlider zoomEaseSlider(bool continuesBefore)
{
    if (continuesBefore)
        return {QStringLiteral("Transition"), 0, 2,
                QStringLiteral("This block continues the one before it: the camera moves to this framing, arriving as "
                               "the block starts.")};
    return {QStringLiteral("Ease in / out"), 0.2, 2,
            QStringLiteral("Time spent easing in and out of the zoom. Blocks that touch stay zoomed in between them.")};
}

QString zoomAmountText(double scale) { return QString::asprintf("%.1f\u00d7", scale); }

QString zoomEaseText(double ease)
{
    // Only an exact 0 reads as a cut; 0.004 would print as "0.00 s".
    return ease == 0 ? QStringLiteral("Cut") : QString::asprintf("%.2f s", ease);
}

QString zoomTrimText(double points)
{
    // %g drops trailing zeros, so 12.0 reads "12 pt" and 1.5 reads "1.5 pt".
    return points == 0 ? QStringLiteral("None") : QString::asprintf("%g pt", points);
}

}  // namespace qc::editorui
