#pragma once

namespace qc::editor {

// Two times of the recording closer than this are the same instant: the drift that sums and
// differences of segment edges pick up, far below anything a frame could show.
inline constexpr double sameTime = 1e-6;

} // namespace qc::editor
