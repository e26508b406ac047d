/*
 * Turns a decoder's speech and silence into results: while speech lasts, the hypothesis when it
 * differs from the last one given, and at the first block without speech the finished words. Both
 * ways of ending an utterance call finish and then begin, so the decoder is ready for the next
 * block.
 */
#include "teleprompter/voice/UtteranceReader.h"

#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/SpeechAudioPipe.h"

namespace qc::teleprompter {

Result<std::vector<UtteranceReader::Heard>, std::string> UtteranceReader::feed(EnglishDecoder& decoder,
                                                                               const std::int16_t* samples,
                                                                               std::size_t count)
{
    std::vector<Heard> heard;
    samplesFed_ += count;
    if (!decoder.feed(samples, count))
        return fail(std::string("the recogniser couldn't read the sound"));
    if (decoder.inSpeech()) {
        inSpeech_ = true;
        QStringList words = decoder.hypothesis();
        if (words != last_) {
            last_ = words;
            heard.push_back({std::move(words), false});
        }
    } else if (inSpeech_) {
        // Pushed even when finish gives no words, unlike in restart, which leaves an empty result
        // out.
        heard.push_back({decoder.finish(), true});
        // Forgotten so that the next utterance is reported even if it opens with the same words.
        last_.clear();
        inSpeech_ = false;
        if (!decoder.begin())
            return fail(std::string("the recogniser couldn't restart"));
    }
    return heard;
}

Result<std::vector<UtteranceReader::Heard>, std::string> UtteranceReader::restart(EnglishDecoder& decoder,
                                                                                  const std::function<void()>& between)
{
    std::vector<Heard> heard;
    if (QStringList words = decoder.finish(); !words.isEmpty())
        heard.push_back({std::move(words), true});
    last_.clear();
    inSpeech_ = false;
    between();
    if (!decoder.begin())
        return fail(std::string("the recogniser couldn't restart"));
    return heard;
}

double UtteranceReader::soundSeconds() const
{
    // At 16 kHz, 24000 samples give 1.5 s; the cast keeps the fraction.
    return double(samplesFed_) / SpeechAudioPipe::outputRate;
}

} // namespace qc::teleprompter
