#pragma once

#include "teleprompter/script/Pronunciations.h"

#include <future>
#include <memory>

namespace qc::teleprompter {

// The English recogniser's pronunciation dictionary, read once a process on a worker thread:
// the first caller starts the reading, those that need the words' sounds wait for it (a few
// tens of milliseconds, long done by the time a reader has said a sentence). Empty when the
// recogniser's model is not installed.
std::shared_future<std::shared_ptr<const Pronunciations>> englishPronunciations();

} // namespace qc::teleprompter
