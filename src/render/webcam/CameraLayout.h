#pragma once

#include "image/ImageOps.h"
#include "model/look/CameraSettings.h"
#include "model/look/CanvasSettings.h"

namespace qc::render {

// One placement of the webcam picture on a frame. `rect` is where it is drawn, in frame pixels
// (top-left origin, y down); `crop` the part of the webcam picture shown, in webcam pixels of
// the picture as displayed (after mirroring).
struct CameraLayout {
    RectF rect;
    RectF crop;
    double cornerRadius = 0;
    double opacity = 1;
    double shadow = 0;

    // The placement between this one (t = 0) and `b` (t = 1), every number mixed linearly;
    // t is not clamped.
    CameraLayout mixed(const CameraLayout& b, double t) const;
    bool operator==(const CameraLayout&) const = default;
};

// Where and how the webcam picture of size `camera` sits on the frame rectangle `frame` for
// one look. The settings' numbers are made safe first: a size outside 0.08...0.6 of the frame
// height is clamped (a non-finite one reads as the default), a face position outside 0...1
// is clamped (a non-finite one reads as the middle), a split share outside 0.3...0.65 is
// clamped. The real size of the webcam picture is used whatever its shape.
struct CameraPlacement {
    // The largest part of the webcam picture with the target's shape, centred on the face
    // across and centred down.
    static RectF fillCrop(PixelSize target, PixelSize camera, const CameraSettings& settings);
    // The bubble in its corner.
    static CameraLayout picture(const CameraSettings& settings, PixelSize camera, RectF frame);
    // The webcam filling the frame.
    static CameraLayout fullscreen(const CameraSettings& settings, PixelSize camera, RectF frame);
    // The end point of the hide animation: shrunk and faded in place, or slid out of the frame.
    static CameraLayout hidden(const CameraSettings& settings, PixelSize camera, RectF frame);
    // The strip along the bottom of the frame that a split screen gives the webcam.
    static CameraLayout split(const CameraSettings& settings, PixelSize camera, RectF frame);

    static double safeSize(const CameraSettings& settings);
    static double safeFaceX(const CameraSettings& settings);
    static double safeSplitShare(double share);
};

// `background` with the webcam picture `camera` drawn at `layout` (mirrored first when
// `mirror` is set), cut to its rounded shape at the layout's opacity over its soft shadow,
// cropped to `frame`. A faded-out, vanishing or slid-out placement returns the background
// untouched. Only the pixels around the placement are worked.
Image compositeCamera(const ImageOps& ops, const Image& camera, const Image& background, const CameraLayout& layout,
                      const PixelBox& frame, bool mirror);

} // namespace qc::render
