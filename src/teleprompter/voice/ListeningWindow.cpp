/*
 * Keeps a sliding stretch of sound and turns repeated decodes of it into final and volatile
 * chunks. append adds samples at the back and trims old or silent sound; readyToDecode says when a
 * decode is due, and decoded compares its words with the open ones kept from the decode before.
 * Both append and decoded cut sound through dropFront, which moves the window's start and shifts
 * open words left without sound to expired_, where they wait for the next decoded call.
 */
#include "teleprompter/voice/ListeningWindow.h"

#include "teleprompter/voice/HeardText.h"

#include <algorithm>
#include <cmath>

namespace qc::teleprompter {

void ListeningWindow::append(std::span<const float> samples)
{
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    sinceDecode_ += samples.size();
    // At 16000 samples a second, 8 seconds is 128000 samples; appending 8000 to a full window
    // drops the oldest 8000.
    const auto limit = std::size_t(maxSeconds * rate);
    if (samples_.size() > limit)
        dropFront(samples_.size() - limit);
    const auto leadIn = std::size_t(shortestDecode * rate);
    if (open_.empty() && samples_.size() > leadIn && isQuiet())
        dropFront(samples_.size() - leadIn);
}

bool ListeningWindow::isQuiet() const
{
    // A frame is 320 samples. The last may be shorter, so its energy is divided by its own length.
    constexpr std::size_t frame = rate / 50;
    for (std::size_t from = 0; from < samples_.size(); from += frame) {
        const std::size_t to = std::min(samples_.size(), from + frame);
        double energy = 0;
        for (std::size_t i = from; i < to; ++i)
            energy += double(samples_[i]) * samples_[i];
        if (std::sqrt(energy / double(to - from)) >= quietLevel)
            return false;
    }
    return true;
}

bool ListeningWindow::readyToDecode() const
{
    return sinceDecode_ >= std::size_t(decodeStep * rate) && samples_.size() >= std::size_t(shortestDecode * rate)
        && !(open_.empty() && isQuiet());
}

void ListeningWindow::dropFront(std::size_t count)
{
    // The count is capped so that the erase stays in range. dropped_ has to grow before start() is
    // read, as the words are checked against the new start.
    count = std::min(count, samples_.size());
    samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(count));
    dropped_ += std::int64_t(count);
    // Open words whose sound is gone can no longer be confirmed by a later decode.
    const double from = start();
    std::size_t gone = 0;
    while (gone < open_.size() && open_[gone].end <= from)
        ++gone;
    expired_.insert(expired_.end(), open_.begin(), open_.begin() + std::ptrdiff_t(gone));
    open_.erase(open_.begin(), open_.begin() + std::ptrdiff_t(gone));
}

std::vector<RecognizerChunk> ListeningWindow::decoded(const std::vector<DecodedWord>& words)
{
    sinceDecode_ = 0;
    const double from = start();
    const double to = end();
    // The recognisers' words as the tracker's, each piece keeping its word's end, which the
    // recogniser may place past the sound it was given.
    std::vector<OpenWord> heard;
    for (const DecodedWord& word : words) {
        // Decoder times count from the window's first sample, so the start is added. With a window
        // from 2.0 to 5.0, a word ending at 3.4 gives 5.4 and is held to 5.0. Pieces split from
        // one word share its end.
        const double wordEnd = std::clamp(from + word.end, from, to);
        for (const QString& piece : splitWords(word.text, language_))
            heard.push_back({{piece, ScriptDocument::normalize(piece), std::nullopt, {}}, wordEnd});
    }
    std::size_t agreed = 0;
    // Only the common beginning counts: open "the quick brown" against heard "the quick crown"
    // gives 2, and "crown" becomes open.
    while (agreed < heard.size() && agreed < open_.size()
           && heard[agreed].word.normalized == open_[agreed].word.normalized)
        ++agreed;

    std::vector<RecognizerChunk> chunks;
    double openFrom = from;
    if (agreed > 0 || !expired_.empty()) {
        if (agreed > 0)
            openFrom = heard[agreed - 1].end;
        // Expired words come before the agreed ones because their sound was earlier.
        RecognizerChunk final{{}, true, expired_.empty() ? from : expired_.front().end, openFrom};
        for (const OpenWord& word : expired_)
            final.words.push_back(word.word);
        for (std::size_t i = 0; i < agreed; ++i)
            final.words.push_back(heard[i].word);
        chunks.push_back(std::move(final));
        expired_.clear();
    }
    RecognizerChunk rest{{}, false, openFrom, to};
    for (std::size_t i = agreed; i < heard.size(); ++i)
        rest.words.push_back(heard[i].word);
    chunks.push_back(std::move(rest));

    // The new open words must be in place before dropFront, which tests them against the moved
    // start. If the window began at 2.0 and the last agreed word ends at 3.25, 20000 samples go.
    open_.assign(heard.begin() + std::ptrdiff_t(agreed), heard.end());
    if (agreed > 0)
        dropFront(std::size_t(std::llround((openFrom - from) * rate)));
    return chunks;
}

} // namespace qc::teleprompter
