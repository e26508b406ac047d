#pragma once

#include "image/Geometry.h"
#include "zoom/camera/Camera.h"

namespace qc {

// The geometry of the zoomed picture: how far the screen's content is magnified on the canvas
// and which transform carries canvas pixels to output pixels for a camera state. Canvas pixels
// have their origin at the top left, y down.
namespace framing {

struct Fit {
    double cover = 1; // magnification at which the screen covers the region
    double power = 1; // 1 for equal shapes, down to 0.5 when they differ by a factor of 2
};

// How a screen rectangle of the given size sits in a region of the given size.
Fit fit(double regionWidth, double regionHeight, double screenWidth, double screenHeight);

// The magnification of the screen's content for a camera scale: as a zoom begins the canvas
// grows until the screen covers the region, and the camera's own magnification is damped where
// the screen's shape differs from the region's.
double frameScale(double scale, double regionWidth, double regionHeight, double screenWidth, double screenHeight);

struct Canvas {
    double width = 0;
    double height = 0;
    render::RectF screen;       // where the screen lies on the canvas
    bool decorated = false;     // the canvas adds a background around the screen
    double splitStrip = 0;      // height of the webcam strip at the bottom, in pixels
};

// The transform from canvas pixels to output pixels for a camera state.
render::Affine cameraTransform(const Camera::State& state, const Canvas& canvas);

// How far the camera moves between two transforms: the larger displacement of the canvas's
// corners, in pixels.
double cameraTravel(const render::Affine& from, const render::Affine& to, const Canvas& canvas);

// Halvings of the zoom motion blur for a travel in pixels: none below 1.5 pixels, at most 6
// in the preview and 9 in exports.
int blurPasses(double travel, bool preview);

} // namespace framing
} // namespace qc
