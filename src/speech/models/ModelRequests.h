#pragma once

#include <string>

namespace qc::speech {

// What transcribing asks of the speech-model store: downloads for next time, and the Parakeet
// model it waits for. The store implements it; tests give their own.
class ModelRequests {
public:
    virtual ~ModelRequests() = default;
    // Starts the downloads transcribing `language` needs; does not wait.
    virtual void fetchMissing(const std::string& language) = 0;
    // Fetches the Parakeet model and waits: true when it is installed at the end.
    virtual bool fetchParakeet() = 0;
};

} // namespace qc::speech
