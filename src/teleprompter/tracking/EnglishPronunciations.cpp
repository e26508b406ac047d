/*
 * Keeps one shared future in a function static and hands out copies of it, so callers can wait on
 * it independently.
 */
#include "teleprompter/tracking/EnglishPronunciations.h"

#include "speech/recognizers/SystemRecognizer.h"

#include <mutex>

namespace qc::teleprompter {

std::shared_future<std::shared_ptr<const Pronunciations>> englishPronunciations()
{
    static std::once_flag started;
    static std::shared_future<std::shared_ptr<const Pronunciations>> reading;
    std::call_once(started, [] {
        // The default launch policy could defer the reading to the first caller that waits.
        reading = std::async(std::launch::async, [] {
                      return std::make_shared<const Pronunciations>(
                          Pronunciations::read(speech::SystemRecognizer::englishModel().dictionary));
                  }).share();
    });
    return reading;
}

} // namespace qc::teleprompter
