#pragma once

namespace qc::agent {

// `value` rounded to `decimals` places, so that the JSON writer prints 12.35 and not
// 12.350000000000001.
double rounded(double value, int decimals);

} // namespace qc::agent
