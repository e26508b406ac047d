/*
 * Reads a finished zoom camera: state turns a time into a grid position and blends the two samples
 * around it, while the table accessors unpack one table into a full-length vector. Both treat a
 * sample without a stored slot as the identity: scale 1, centre 0.5, edges stopping, trim 0.
 */
#include "zoom/camera/Camera.h"

#include "zoom/camera/CameraTables.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

using Edge = ZoomSegment::EdgeStyle;

// The whole grid of one table, the identity's value outside the stretches.
template <class T>
std::vector<T> expanded(const std::shared_ptr<const Camera::Tables>& tables, const std::vector<T> Camera::Tables::*table,
                        T identity)
{
    if (!tables)
        return std::vector<T>(2, identity);
    std::vector<T> whole(tables->count, identity);
    const std::vector<T>& packed = (*tables).*table;
    // The ends of a stretch are both inclusive, hence the + 1: a stretch from 10 to 12 copies
    // three values.
    for (const Camera::Tables::Stretch& s : tables->stretches)
        std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(s.offset), s.last - s.first + 1,
                    whole.begin() + static_cast<std::ptrdiff_t>(s.first));
    return whole;
}

} // namespace

Camera::Camera() = default;

Camera::State Camera::state(double t) const
{
    if (!tables_)
        return State{};
    const Tables& tables = *tables_;
    const std::size_t n = tables.count;
    const double last = static_cast<double>(n - 1);
    double x = t > 0 ? t / dt : 0.0; // NaN and negative times read as 0
    x = std::min(x, last);
    // Holding j to n - 2 keeps j + 1 on the grid, so the grid needs at least two samples; a time
    // past the end gives f = 1, the last sample. At t = 0.01, x is 2.4, so j is 2 and f is 0.4.
    const std::size_t j = std::min(static_cast<std::size_t>(x), n - 2);
    const double f = std::min(x - static_cast<double>(j), 1.0);
    const auto lerp = [f](double a, double b) { return a + (b - a) * f; };
    const std::size_t pick = f < 0.5 ? j : j + 1;
    // Stretches are apart, so j + 1 lies in j's stretch or in none.
    const std::size_t a = tables.slot(j);
    const std::size_t b = tables.slot(j + 1);
    const auto at = [](const std::vector<double>& table, std::size_t slot, double identity) {
        return slot == Tables::npos ? identity : table[slot];
    };
    // Style and trim come from one slot, the nearer sample's, so they belong together.
    const std::size_t p = pick == j ? a : b;
    return State{lerp(at(tables.scales, a, 1), at(tables.scales, b, 1)),
                 {lerp(at(tables.cxs, a, 0.5), at(tables.cxs, b, 0.5)), lerp(at(tables.cys, a, 0.5), at(tables.cys, b, 0.5))},
                 p == Tables::npos ? Edge::stop : tables.edgeStyles[p],
                 at(tables.edgeTrims, p, 0)};
}

std::vector<double> Camera::scales() const { return expanded(tables_, &Tables::scales, 1.0); }
std::vector<double> Camera::cxs() const { return expanded(tables_, &Tables::cxs, 0.5); }
std::vector<double> Camera::cys() const { return expanded(tables_, &Tables::cys, 0.5); }
std::vector<double> Camera::edgeTrims() const { return expanded(tables_, &Tables::edgeTrims, 0.0); }
std::vector<Edge> Camera::edgeStyles() const { return expanded(tables_, &Tables::edgeStyles, Edge::stop); }

} // namespace qc
