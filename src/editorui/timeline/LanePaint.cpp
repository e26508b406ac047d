/*
 * Paints the timeline's lanes, waveforms and ruler range, and builds the list of items that screen
 * readers get for the same lanes. paintLanes works back to front: tracks with their hints, the
 * ghost zoom, the blocks with their edge bars, then the marks that lie on them. Content starts at
 * M::inset - frame.scrollX, so painting and laneItems agree only when given the same LaneSet and
 * LaneFrame. The helpers in the anonymous namespace derive colour, icon and shape from a block's
 * kind, looking up zooms and camera sections in the editor by the block's id.
 */
#include "editorui/timeline/LanePaint.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/ClipMarks.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/model/LaneHandles.h"
#include "editorui/model/PathLaneView.h"
#include "editorui/model/PathRange.h"
#include "ui-kit/common/PaintCache.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"
#include "ui-kit/timeline/BlockLabel.h"
#include "ui-kit/timeline/BlockSurface.h"
#include "ui-kit/timeline/LaneTrack.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace qc::editorui {

using M = TimelineMetrics;
using Kind = LaneBlock::Kind;

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::vector<QString> qList(const std::vector<std::string>& texts)
{
    std::vector<QString> out;
    out.reserve(texts.size());
    for (const auto& t : texts)
        out.push_back(q(t));
    return out;
}

// Only a section block needs the editor: its mode is read from the camera section with the same
// id. When no section has that id, the block takes the plain camera colour.
QColor blockColour(const editor::EditorModel& editor, const LaneBlock& block)
{
    switch (block.kind) {
    case Kind::segment:
    case Kind::cut:
    case Kind::split:
        return Theme::clip();
    case Kind::rest:
        return Theme::path();
    case Kind::zoom:
        return Theme::zoom();
    case Kind::typing:
    case Kind::suggestion:
        return Theme::typing();
    case Kind::hide:
        return Theme::cursorHide();
    case Kind::section:
        for (const auto& section : editor.cameraSections())
            if (section.id == block.id) {
                if (section.mode == CameraSection::Mode::hidden)
                    return QColor(142, 142, 147);
                // Hidden has returned already, so fullscreen and split are the two modes that
                // share the cameraFull colour.
                return section.mode == CameraSection::Mode::picture ? Theme::camera() : Theme::cameraFull();
            }
        return Theme::camera();
    }
    // Every case above returns, so this is reached only by a kind that matches none of them.
    return Theme::clip();
}

// Gives the symbol name for a block. The result is empty for kinds that carry no icon, and also
// for a zoom or section whose id is not found in the editor.
QString blockIcon(const editor::EditorModel& editor, const LaneBlock& block)
{
    switch (block.kind) {
    case Kind::zoom:
        for (const auto& zoom : editor.zooms())
            if (zoom.id == block.id) {
                // The order of these tests is a priority. A zoom that does not follow the cursor
                // gets the viewfinder whatever its other flags say, and followCaret wins over
                // tightFollow: with all three flags set, the caret symbol shows.
                if (!zoom.followCursor)
                    return QStringLiteral("viewfinder");
                if (zoom.followCaret)
                    return QStringLiteral("character.cursor.ibeam");
                return zoom.tightFollow ? QStringLiteral("scope") : QStringLiteral("wand.and.sparkles");
            }
        return {};
    case Kind::typing:
    case Kind::suggestion:
        return QStringLiteral("keyboard");
    case Kind::hide:
        return QStringLiteral("cursorarrow.slash");
    case Kind::section:
        for (const auto& section : editor.cameraSections())
            if (section.id == block.id)
                switch (section.mode) {
                case CameraSection::Mode::picture:
                    return QStringLiteral("pip");
                case CameraSection::Mode::fullscreen:
                    return QStringLiteral("arrow.up.left.and.arrow.down.right");
                case CameraSection::Mode::split:
                    return QStringLiteral("rectangle.split.1x2");
                case CameraSection::Mode::hidden:
                    return QStringLiteral("eye.slash");
                }
        return {};
    case Kind::segment:
    case Kind::cut:
    case Kind::split:
    case Kind::rest:
        return {};
    }
    return {};
}

// A dashed outline block: a proposal that is not part of the edit yet. The outline is drawn
// once per size and colour and then copied: dashing a curved outline is the dearest thing the
// lanes draw, and an hour in view shows hundreds of suggestions of the same few sizes.
void paintDashed(QPainter& painter, const QRectF& box, const QColor& colour, double fill, const QString& icon,
                 const std::vector<QString>& labels)
{
    constexpr int kDashedLayer = 211;
    // Whatever changes the cached picture has to be in this key, or blocks that differ would share
    // one picture. The closure below therefore draws from the colour, the fill and its own
    // rectangle alone. A new input to the drawing needs a place in the key too.
    const PictureKey key{kDashedLayer, Shape::rounded(10), colour.rgba64(), fill, {}};
    paintCached(painter, box, key, [&](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        // The path is inset by half the 1.5 pt pen, since a stroke is centred on its path; without
        // it the outer half of the outline would fall outside the box.
        const QPainterPath path = Shape::rounded(10).path(r.adjusted(0.75, 0.75, -0.75, -0.75));
        p.fillPath(path, withOpacity(colour, fill));
        // Dashes 5 pt long with 3 pt gaps.
        QPen pen(colour, 1.5);
        // Qt counts dash lengths in pen widths, so the lengths in points are divided by the 1.5 pt
        // width. A change of pen width has to be made here as well.
        pen.setDashPattern({5 / 1.5, 3 / 1.5});
        p.strokePath(path, pen);
    });
    // Icon and labels stay outside the cached picture because they are not in its key: two blocks
    // of the same size may carry different words.
    BlockLabel::paint(painter, box, icon, labels, Theme::text2());
}

// A time to the hundredth, so a screen reader hears each frame's step.
std::string exactSeconds(double seconds)
{
    char text[32];
    // Rounds to two decimals, so 1.239 becomes "1.24s". snprintf cuts a longer result to the
    // buffer and still ends it with a null.
    std::snprintf(text, sizeof text, "%.2fs", seconds);
    return text;
}

std::string format2(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fs", seconds);
    return text;
}

void paintHint(QPainter& painter, const QRectF& track, const QString& text)
{
    // The font and pen set below would otherwise leak into whatever the caller paints next.
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(Theme::text2());
    // Only the left edge moves in by 10 pt. The caller passes the visible part of the track, so
    // the hint starts 10 pt into the view even when the track itself begins far off to the left.
    painter.drawText(track.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}


// One block: its surface, glow when selected, icon and label.
void paintBlock(QPainter& painter, const editor::EditorModel& editor, const LaneBlock& block, const QRectF& box)
{
    const QColor colour = blockColour(editor, block);
    // A suggestion takes none of the surface, glow or seam handling below; it is just an outline
    // with a faint fill.
    if (block.kind == Kind::suggestion) {
        paintDashed(painter, box, colour, 0.12, QStringLiteral("keyboard"), qList(block.labels));
        return;
    }
    BlockSurface::Look look;
    look.selected = block.selected ? 1 : 0;
    look.faint = block.faint;
    // Touching zoom blocks square off where they meet, so the pair reads as one move.
    const double lead = block.joinedBefore ? 3 : 9;
    const double trail = block.joinedAfter ? 3 : 9;
    // The leading radius is given to both corners of the left edge and the trailing one to both of
    // the right. A block joined only to the one before it thus has 3 pt corners on the left and 9
    // pt on the right. Segments ignore the joined flags and keep 9 pt all round.
    const Shape shape = block.kind == Kind::segment ? Shape::rounded(9) : Shape::corners(lead, trail, trail, lead);
    if (block.selected)
        BlockSurface::paintGlow(painter, shape, box, colour, 1);
    // With a label span the surface is painted bare and the label goes into the span instead of
    // the whole block. The span holds two x positions in the painter's coordinates, not a start
    // and a width. This branch draws no icon and no seam line.
    if (block.labelSpan) {
        BlockSurface::paintBlock(painter, shape, box, colour, look, {}, {}, Theme::text1());
        const QRectF labelBox(block.labelSpan->first, box.top(), block.labelSpan->second - block.labelSpan->first,
                              box.height());
        BlockLabel::paint(painter, labelBox, {}, qList(block.labels), Theme::text1());
        return;
    }
    BlockSurface::paintBlock(painter, shape, box, colour, look, blockIcon(editor, block), qList(block.labels),
                             Theme::text1());
    // The seam belongs to the later block of a joined pair: it draws a 1 pt dark line on its left
    // edge, and joinedAfter draws nothing, so the line is not doubled.
    if (block.joinedBefore)
        painter.fillRect(QRectF(box.left(), box.top(), 1, box.height()), withOpacity(Qt::black, 0.45));
}

// The bars on a block's edges that a drag resizes: on a selected zoom, typing or hide block
// both edges show faintly; on a clip segment the trim bar shows on the edge under the pointer
// and brightly on the edge being dragged.
void paintEdgeBars(QPainter& painter, const LaneBlock& block, const QRectF& box, const TimelineState::Handles& handles,
                   std::size_t segment)
{
    // Runs once for the left edge and once for the right. The returns inside leave the whole
    // function, as neither edge would qualify; the continue skips just one edge.
    for (bool leading : {true, false}) {
        QRectF bar;
        double opacity = 0;
        if (block.kind == Kind::zoom || block.kind == Kind::typing || block.kind == Kind::hide) {
            if (!block.selected)
                return;
            // 7 pt wide, 2 pt in from the edge, 6 pt from the top and bottom.
            bar = QRectF(leading ? box.left() + 2 : box.right() - 2 - 7, box.top() + 6, 7, box.height() - 12);
            opacity = 0.35;
        } else if (block.kind == Kind::segment) {
            // The edge is identified by segment index and side, so the caller's numbering of
            // segments has to match the one used in handles. For other kinds the index is not
            // read.
            const TimelineState::TrimEdge edge{segment, leading};
            // The drag is tested before the hover, so an edge that is both dragged and under the
            // pointer gets the brighter 0.95. An edge that is neither gets 0 and is skipped below.
            opacity = handles.dragTrim == edge ? 0.95 : handles.hoverTrim == edge ? 0.8 : 0;
            // 4 pt wide, 3 pt in from the edge, 6 pt from the top and bottom.
            bar = QRectF(leading ? box.left() + 3 : box.right() - 3 - 4, box.top() + 6, 4, box.height() - 12);
        } else {
            return;
        }
        // A block too narrow for two bars keeps its middle clear.
        if (opacity <= 0 || bar.width() * 2 + 4 > box.width())
            continue;
        // The radius follows the bar's width: 2 is half of a segment's 4 pt bar, which rounds its
        // ends fully, while the 7 pt bars get 3.
        const double radius = block.kind == Kind::segment ? 2 : 3;
        painter.fillPath(Shape::rounded(radius).path(bar), withOpacity(Qt::white, opacity));
    }
}

} // namespace

void paintLanes(QPainter& painter, const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                double areaWidth, const std::vector<LaneBlock>& blocks, const TimelineState::Handles& handles)
{
    // The view x at which content time 0 lies. Scrolling right by 100 pt moves it 100 pt left,
    // which is why it may be negative.
    const double left = M::inset - frame.scrollX;
    auto track = [&](double top, double height) { return QRectF(left, top, frame.contentWidth, height); };
    // Clips a track to the lane area. A track from -500 to 2500 in an area 800 wide becomes 0 to
    // 800, which keeps hint text in sight while the lanes scroll.
    auto visible = [&](const QRectF& r) { return r.intersected(QRectF(0, r.top(), areaWidth, r.height())); };

    // Path mode keeps only the clip lane from this group; its path lane gets a track of its own
    // further down. laneItems builds the same list, and the two must stay alike for screen readers
    // to hear the lanes that are drawn.
    std::vector<int> lanes = {clipLane};
    if (!set.pathMode) {
        lanes.insert(lanes.end(), {zoomLane, typingLane, cursorLane});
        if (set.showsWebcamLane())
            lanes.push_back(webcamLane);
    }
    // Tracks and hints come before any block, since blocks are drawn on top of them.
    for (int lane : lanes) {
        const QRectF r = track(set.laneTop(lane), M::laneHeight);
        // The webcam lane's track is the only one in this loop that gets a tint.
        LaneTrack::paint(painter, r, lane == webcamLane ? std::optional(Theme::camera()) : std::nullopt);
        const QRectF shown = visible(r);
        if (lane == zoomLane && editor.zooms().empty())
            paintHint(painter, shown, QObject::tr("Double-click here to add a zoom"));
        // The hint appears only when there are neither edits nor suggestions, because a suggestion
        // already fills the lane with something to act on.
        if (lane == typingLane && editor.typingEdits().empty() && editor.typingSuggestions().empty())
            paintHint(painter, shown,
                      // A recording made without key presses kept, not one in which none were made.
                      !editor.track().keys ? QObject::tr("Typing detection works on new recordings")
                                           : QObject::tr("No typing detected"));
        if (lane == cursorLane && editor.cursorHides().empty())
            paintHint(painter, shown, QObject::tr("Double-click here to hide the cursor"));
        if (lane == webcamLane)
            if (const auto& footage = editor.cameraFootage()) {
                // Before the webcam started there is nothing to show.
                const double before = displayTime(editor, footage->first) * frame.pps;
                // The text is centred over the gap between the track's start and the first
                // footage. It is left out when the gap is 70 pt or less, so at 20 pt per second a
                // webcam that starts 3 s in (60 pt) gets no note, and one that starts 4 s in (80
                // pt) does.
                if (before > 70) {
                    painter.save();
                    QFont font = painter.font();
                    font.setPointSizeF(9);
                    painter.setFont(font);
                    painter.setPen(Theme::text2());
                    painter.drawText(QRectF(r.left(), r.top(), before, r.height()), Qt::AlignCenter,
                                     QObject::tr("No webcam yet"));
                    painter.restore();
                }
            }
    }
    // An empty result from waveformTop means that this waveform lane has no place in the set, so
    // no track is drawn. Only the track is painted here; the bars come from paintWaveform.
    for (bool audio : {true, false})
        if (const auto top = set.waveformTop(audio))
            LaneTrack::paint(painter, track(*top, M::audioLaneHeight), std::nullopt);
    if (set.pathMode)
        LaneTrack::paint(painter, track(set.pathLaneTop(), LaneSet::pathLaneHeight()), Theme::path());

    // Ghost zoom under the blocks: it is where a double-click would add one.
    if (!set.pathMode && frame.pps > 0)
        if (const auto& ghost = editor.ghostZoom()) {
            const double s = displayTime(editor, ghost->start);
            const double e = displayTime(editor, ghost->end);
            // The width is the ghost's length in points, raised to kMinBlockWidth when that is
            // larger, so a short ghost stays visible at low zoom. The left edge stays at the true
            // start.
            const QRectF box(frame.viewX(s), set.laneTop(zoomLane), std::max(kMinBlockWidth, (e - s) * frame.pps),
                             M::laneHeight);
            // The labels run from longest to shortest wording of the same offer.
            paintDashed(painter, box, Theme::zoom(), 0.15, QStringLiteral("plus"),
                        {QObject::tr("Double-click to add zoom"), QObject::tr("Double-click"), QObject::tr("Add")});
        }

    // Counts segment blocks only, in the order they are given. For a segment, a zoom and another
    // segment, the two segments are tested as 0 and 1, while the zoom passes a 0 that
    // paintEdgeBars does not read.
    std::size_t segmentIndex = 0;
    for (const auto& block : blocks) {
        const QRectF box(block.left, set.laneTop(block.lane), block.width(), M::laneHeight);
        paintBlock(painter, editor, block, box);
        paintEdgeBars(painter, block, box, handles, block.kind == Kind::segment ? segmentIndex++ : 0);
    }

    // paintClipMarks takes the segment blocks on their own, so they are picked out of the mixed
    // list first.
    std::vector<LaneBlock> segments;
    for (const auto& block : blocks)
        if (block.kind == Kind::segment)
            segments.push_back(block);
    // The marks come after the whole block loop: drawn inside it, a marker on a boundary would be
    // half covered by the next block.
    paintClipMarks(painter, clipMarks(editor, frame), set.laneTop(clipLane), segments, handles);
    if (!set.pathMode)
        paintTransitions(painter, transitionMarks(editor, frame), set.laneTop(zoomLane), handles);
    if (set.showsWebcamLane())
        paintCameraCuts(painter, cameraCutMarks(editor, frame), set.laneTop(webcamLane), handles);
}

void paintWaveform(QPainter& painter, const editor::Waveforms& peaks, const std::vector<WaveLayer>& layers,
                   const LaneFrame& frame, double areaWidth, double top, double height)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // scales; pps is a divisor below.
    if (!(frame.pps > 0))
        return;
    // The canvas covers the visible lanes: x 0 is the visible lanes' left edge.
    const double left = M::inset;
    // An area narrower than the two insets gives 0 rather than a negative width, and then the loop
    // below adds no bars.
    const double w = std::max(areaWidth - 2 * M::inset, 0.0);
    const double h = height;
    // The faint centre line is drawn before the layers, so it remains where a layer has no peaks.
    painter.fillRect(QRectF(left, top + h / 2 - 0.25, w, 0.5), withOpacity(Qt::white, 0.08));
    for (const auto& layer : layers) {
        // A layer whose role has no peaks, or an empty list of them, is passed over and the others
        // still draw.
        const auto it = peaks.find(layer.role);
        if (it == peaks.end() || it->second.empty())
            continue;
        const auto& p = it->second;
        const auto count = static_cast<long long>(p.size());
        QPainterPath bars;
        // Each bar is 1 pt wide on a 1.5 pt step, which leaves a 0.5 pt gap. The check at the end
        // of the body stops before x reaches w: a width of 4 gives bars at 0, 1.5 and 3.
        for (double x = 0; w > 0; x += 1.5) {
            // Turns a view position into a peak index, with one peak for each 0.01 s. At 10 pt per
            // second and a scroll of 300, x 0 is 30 s, or peak 3000. The bars stay on a fixed grid
            // in the view and scrolling changes which peaks they read.
            const auto i0 = static_cast<long long>((frame.scrollX + x) / frame.pps / 0.01);
            if (i0 >= count)
                break;
            // The end of the range is exclusive and at least one past i0. At 10 pt per second a
            // bar covers 0.15 s, about 15 peaks; zoomed in to 1000 pt per second it covers less
            // than one, and without the + 1 the range could be empty and the bar flat.
            const auto i1 = std::max(static_cast<long long>((frame.scrollX + x + 1.5) / frame.pps / 0.01), i0 + 1);
            // Takes the loudest peak of the range, not the average, so a short click is not lost
            // when zoomed out. A negative index leaves v at 0.
            float v = 0;
            if (i0 >= 0)
                for (auto i = i0; i < std::min(i1, count); ++i)
                    v = std::max(v, p[std::size_t(i)]);
            // The power of 0.7 lifts quiet sound: a peak of 0.1 reaches about 20% of the half
            // height instead of 10%. Full level stops 3 pt short of the lane's edges, and the
            // floor of 0.5 keeps silence visible as a 1 pt line.
            const double half = std::max((h / 2 - 3) * std::pow(double(v), 0.7), 0.5);
            bars.addRect(QRectF(left + x, top + h / 2 - half, 1, 2 * half));
            if (!(w > x + 1.5))
                break;
        }
        // One fill for all of a layer's bars. Later layers cover earlier ones, so their order in
        // the list matters.
        painter.fillPath(bars, layer.colour);
    }
}

void paintPathRange(QPainter& painter, const editor::EditorModel& editor, const LaneFrame& frame)
{
    const auto bar = pathRangeBar(editor.pathRange(), std::nullopt, editor.timelineDuration(), frame.pps);
    // The bar's positions count from the start of the content, so each one is shifted by this
    // before drawing.
    const double left = M::inset - frame.scrollX;
    const double h = M::rulerHeight;
    painter.save();
    // Dims what lies before the in point and, in the next call, after the out point. The lower
    // bound of 0 stops a point outside the content from giving a rectangle of negative width.
    painter.fillRect(QRectF(left, 0, std::max(bar.inX, 0.0), h), withOpacity(Qt::black, 0.45));
    painter.fillRect(QRectF(left + bar.outX, 0, std::max(bar.total - bar.outX, 0.0), h), withOpacity(Qt::black, 0.45));
    QPainterPath line;
    // The line along the ruler's foot is at least 2 pt wide, so a range with nearly equal ends can
    // still be seen.
    line.addRoundedRect(QRectF(left + bar.inX, h - 3, std::max(bar.outX - bar.inX, 2.0), 3), 1.5, 1.5);
    painter.fillPath(line, withOpacity(Theme::path(), bar.set ? 0.9 : 0.35));
    QPen pen(Theme::path(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Each bracket is an open outline whose feet point into the range. The right one is mirrored
    // within the grip width g: its upright stands 4 pt in from the grip's right edge, as the left
    // one's does from the left edge.
    for (bool leading : {true, false}) {
        const double x = left + (leading ? bar.inBracketX : bar.outBracketX);
        const double g = PathRangeBar::grip;
        QPolygonF shape;
        if (leading)
            shape << QPointF(x + 8, 2) << QPointF(x + 4, 2) << QPointF(x + 4, h - 1) << QPointF(x + 8, h - 1);
        else
            shape << QPointF(x + g - 8, 2) << QPointF(x + g - 4, 2) << QPointF(x + g - 4, h - 1) << QPointF(x + g - 8, h - 1);
        painter.drawPolyline(shape);
    }
    painter.restore();
}

std::vector<LaneArea::Item> laneItems(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                                      double areaWidth, const std::optional<RestDrag>& restDrag)
{
    std::vector<LaneArea::Item> items;
    const auto blocks = laneBlocks(editor, set, frame, areaWidth);
    // Indexed by the lane constants, here and for unlabelled blocks at the end, so the order has
    // to follow their values.
    const char* names[] = {"Clip lane", "Zoom lane", "Typing lane", "Cursor lane", "Webcam lane"};
    std::vector<int> lanes = {clipLane};
    if (!set.pathMode) {
        lanes.insert(lanes.end(), {zoomLane, typingLane, cursorLane});
        if (set.showsWebcamLane())
            lanes.push_back(webcamLane);
    }
    for (int lane : lanes) {
        const auto count = std::count_if(blocks.begin(), blocks.end(), [&](const LaneBlock& b) { return b.lane == lane; });
        items.push_back({QObject::tr(names[lane]), QObject::tr("%n block(s) in view", nullptr, int(count)),
                         QRectF(0, set.laneTop(lane), areaWidth, M::laneHeight), false});
    }
    const auto marks = clipMarks(editor, frame);
    const double clipTop = set.laneTop(clipLane);
    // The rectangle is centred on the mark: a cut at x 100 spans 86 to 114, and its middle is the
    // middle of the clip lane.
    for (const auto& cut : marks.cuts)
        items.push_back({QObject::tr("Cut marker"), q(cutHelp(cut.removed)),
                         QRectF(cut.x - 14, clipTop + M::laneHeight / 2 - 14, 28, 28), cut.selected});
    for (const auto& split : marks.splits)
        items.push_back({QObject::tr("Split marker"), QObject::tr("Split at %1").arg(q(secondsText(displayTime(editor, split.time)))),
                         QRectF(split.x - 2, clipTop - 4, 4, M::laneHeight + 8), split.selected});
    const auto& selection = editor.selection();
    using SelKind = editor::EditorSelection::Kind;
    // Both kind and id have to match, and the test for a selection comes first because the rest
    // dereferences it.
    auto selects = [&](SelKind kind, const Uuid& id) { return selection && selection->kind == kind && selection->id == id; };
    // A join has no selected flag of its own. It counts as selected when the selection that
    // joinSelection gives for its segment equals the current one, and never in path mode.
    for (const auto& join : marks.joins)
        items.push_back({QObject::tr("Join handle"),
                         QObject::tr("Join at %1: drag it, or select its marker and press Ctrl+Left or Ctrl+Right, to roll the edit")
                             .arg(q(exactSeconds(frame.timeAt(join.x)))),
                         QRectF(join.x - 4, clipTop, 8, M::laneHeight),
                         !set.pathMode && selection && joinSelection(editor, join.segment) == *selection, true,
                         frame.timeAt(join.x)});
    if (set.pathMode) {
        // The drag is passed on to the view, so the points below are listed where the drag would
        // put them.
        const auto view = pathLaneView(editor, frame, restDrag);
        const double top = set.pathLaneTop();
        items.push_back({QObject::tr("Path lane"), QObject::tr("%n point(s)", nullptr, int(view.rests.size())),
                         QRectF(0, top, areaWidth, LaneSet::pathLaneHeight()), false});
        // The rectangle reaches 6 pt past both ends of the rest, so even a rest of no length is 12
        // pt wide.
        for (const auto& rest : view.rests)
            items.push_back({QObject::tr("Point %1").arg(rest.number), q(rest.help),
                             QRectF(rest.x0 - 6, top + PathLaneMetrics::restY - 12, rest.x1 - rest.x0 + 12, 24), rest.selected,
                             true, frame.timeAt(rest.x0)});
        for (const auto& click : view.clicks)
            items.push_back({QObject::tr("Click"), q(click.help),
                             QRectF(click.x - 8, top + PathLaneMetrics::clickY - 8, 16, 16), false});
    }
    if (!set.pathMode) {
        const double zoomTop = set.laneTop(zoomLane) + TransitionMark::offset;
        // The length spoken is mark.to - mark.from: from 2.10 to 2.85 reads as "0.75s". The item
        // is selected while the zoom with the mark's id is.
        for (const auto& mark : transitionMarks(editor, frame))
            items.push_back({QObject::tr("Zoom transition"),
                             QObject::tr("%1 long at %2: drag it, or select the zoom after it and press Ctrl+Left or Ctrl+Right, "
                                         "to make it shorter or longer")
                                 .arg(q(format2(mark.to - mark.from)), q(exactSeconds(mark.seam))),
                             QRectF(mark.left, zoomTop, mark.width, TransitionMark::height), selects(SelKind::zoom, mark.id), true,
                             mark.seam});
    }
    if (set.showsWebcamLane()) {
        const double camTop = set.laneTop(webcamLane);
        // mark.x is the middle of the handle, so half the width is taken off for its left edge.
        // The time is worked back from the same x through the frame.
        for (const auto& mark : cameraCutMarks(editor, frame))
            items.push_back({QObject::tr("Webcam switch"),
                             (mark.hard ? QObject::tr("Hard cut at %1: drag it, or select the section after it and press Ctrl+Left or Ctrl+Right, to move it")
                                        : QObject::tr("Animated switch at %1: drag it, or select the section after it and press Ctrl+Left or Ctrl+Right, to move it"))
                                 .arg(q(exactSeconds(frame.timeAt(mark.x)))),
                             QRectF(mark.x - CameraCutMark::width / 2, camTop, CameraCutMark::width, M::laneHeight),
                             selects(SelKind::cameraSection, mark.id), true, frame.timeAt(mark.x)});
    }
    for (const auto& block : blocks) {
        // A block without a label of its own is named for what it is, not for its lane.
        const QString name = !block.labels.empty()                  ? q(block.labels.front())
                             : block.kind == LaneBlock::Kind::hide ? QObject::tr("Pointer hide")
                                                                   : QObject::tr(names[block.lane]);
        const QString span = QObject::tr("%1 to %2").arg(q(secondsText(block.start)), q(secondsText(block.end)));
        items.push_back({name, span, QRectF(block.left, set.laneTop(block.lane), block.width(), M::laneHeight),
                         block.selected, false, block.start});
    }
    return items;
}

} // namespace qc::editorui
