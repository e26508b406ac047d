// FFmpeg's own log would fill the test output with the warnings that the refused and damaged
// inputs provoke on purpose; the tests read every outcome from the results instead.
extern "C" {
#include <libavutil/log.h>
}

namespace qc::media {
namespace {

const int quietFFmpeg = (av_log_set_level(AV_LOG_QUIET), 0);

} // namespace
} // namespace qc::media
