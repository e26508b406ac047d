#pragma once

namespace qc::agent {

// A position in 0-1 of the screen, allowing the hundredth either side that pointer records
// overshoot the edges by.
inline bool onScreen(double x, double y)
{
    return x >= -0.01 && x <= 1.01 && y >= -0.01 && y <= 1.01;
}

} // namespace qc::agent
