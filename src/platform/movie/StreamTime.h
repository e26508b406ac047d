#pragma once

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/rational.h>
}

#include <cmath>
#include <cstdint>

namespace qc::movie {

// A stream's timestamp in seconds; not a number when the stream gave none.
inline double streamSeconds(std::int64_t ts, AVRational base)
{
    return ts == AV_NOPTS_VALUE ? std::nan("") : double(ts) * av_q2d(base);
}

} // namespace qc::movie
