#pragma once

#include "motion/path/PathPoint.h"

namespace qc::pointer {

// How the drawn pointer crosses one joint of the edited video, prepared once per renderer.
struct CutJump {
    double out = 0;    // output second of the joint
    double before = 0; // recording second just before it
    double after = 0;  // recording second just after it
    double half = 0;   // half the transition's length; 0 without a transition
    double bow = 0;    // sideways bulge of the glide in screen widths; 0 for none
    // Unit direction of the bulge in screen-width units (y scaled by heightRatio).
    PathPoint perp{0, 1};
    double heightRatio = 1; // recorded screen height / width
    // Slide joints: +1 when the pointer moves left or stays across the joint, −1 when it moves
    // right; 0 on other joints.
    double slide = 0;
    bool appSwitch = false;
    bool hard = false;
    // App switch: where the new shot comes from, x right, y up, each −1, 0 or 1.
    PathPoint switchDirection{1, 0};
    bool cursorLeads = false;

    bool operator==(const CutJump&) const = default;
};

} // namespace qc::pointer
