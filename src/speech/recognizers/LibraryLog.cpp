/*
 * Installs one shared callback in the three libraries' loggers, on the first call only; the
 * callback hands error texts to the application's log and ignores the rest.
 */
#include "speech/recognizers/LibraryLog.h"

#include "base/log/Log.h"

#include <ggml.h>
#include <parakeet.h>
#include <whisper.h>

#include <mutex>
#include <string>

namespace qc::speech {

namespace {

void forward(ggml_log_level level, const char* text, void*)
{
    if (level != GGML_LOG_LEVEL_ERROR || !text)
        return;
    std::string line(text);
    // A text of only line breaks and spaces shrinks to nothing and is skipped.
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    if (!line.empty())
        Log::write("speech library: " + line);
}

} // namespace

void routeSpeechLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ggml_log_set(forward, nullptr);
        whisper_log_set(forward, nullptr);
        parakeet_log_set(forward, nullptr);
    });
}

} // namespace qc::speech
