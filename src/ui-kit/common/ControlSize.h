#pragma once

namespace qc {

// Size classes of the kit's switches and sliders.
enum class ControlSize { Regular, Small, Mini };

}  // namespace qc
