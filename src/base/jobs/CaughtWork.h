#pragma once

#include "base/log/Log.h"

#include <exception>
#include <string>
#include <utility>

namespace qc {

// Runs one piece of a worker thread's work so that nothing escapes the thread: an exception
// becomes one sentence in the log ("<what> stopped: <reason>") and is handed to `failed`, which
// tells the thread's owner (an error it checks, an end it is waiting for). `what` names the
// work for a person, e.g. "The screen capture". The worker thread.
template <class Work, class Failed>
void runCaught(const char* what, Work&& work, Failed&& failed) noexcept
{
    std::string sentence;
    try {
        std::forward<Work>(work)();
        return;
    } catch (const std::exception& error) {
        sentence = std::string(what) + " stopped: " + error.what();
    } catch (...) {
        sentence = std::string(what) + " stopped on an unknown error.";
    }
    Log::write(sentence);
    try {
        std::forward<Failed>(failed)(sentence);
    } catch (...) {
        Log::write(std::string(what) + ": its owner could not be told why it stopped.");
    }
}

} // namespace qc
