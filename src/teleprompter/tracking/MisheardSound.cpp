// A reader read as written is now and then misheard for longer than a misheard run holds ("the
// twelve of us meet" heard as "the will got was week"), with no heard word like the script word
// it stands for. The run still sounds like the script's next words: its phones, aligned as one
// string with theirs, go with them better than with the script anywhere else near. Talk off the
// script sounds no more like the next words than like any others.
#include "teleprompter/tracking/ScriptTracker.h"

#include <algorithm>
#include <cstdlib>

namespace qc::teleprompter {

const std::string& ScriptTracker::scriptPhones(int word)
{
    std::optional<std::string>& phones = scriptPhones_[std::size_t(word)];
    if (!phones) // a word the dictionary has no sound for (a name, often) adds none
        phones = sounds_.get()->phones(document_.words[std::size_t(word)].normalized).value_or(std::string());
    return *phones;
}

bool ScriptTracker::soundsLikeTheNextWords(const std::vector<Heard>& run)
{
    if (!sounds_.valid() || run.empty())
        return false;
    const int place = positionWord();
    const auto judged = std::make_tuple(run.front().ordinal, run.back().ordinal, place);
    if (soundJudged_ && *soundJudged_ == judged)
        return soundVerdict_;
    soundJudged_ = judged;
    soundVerdict_ = false;
    const std::shared_ptr<const Pronunciations>& sounds = sounds_.get();
    if (sounds->empty())
        return false;
    std::string heard;
    for (const Heard& h : run) {
        const std::optional<std::string> phones = sounds->phones(h.word);
        if (!phones)
            return false;
        heard += *phones;
    }
    const int count = int(document_.words.size());
    const int span = int(run.size()) + tuning_.soundSpanExtra;
    const auto likeness = [&](int from) {
        std::string script;
        for (int k = from; k < std::min(from + span, count); ++k)
            script += scriptPhones(k);
        return Phones::alignedLikeness(heard, script);
    };
    const float here = likeness(place);
    int places = 0, asLike = 0;
    const int around = tuning_.soundPlacesAround;
    for (int q = std::max(0, place - around); q <= std::min(count - 1, place + around); ++q) {
        if (std::abs(q - place) <= span)
            continue;
        ++places;
        asLike += likeness(q) >= here;
    }
    soundVerdict_ = places >= tuning_.soundMinPlaces && double(asLike) <= tuning_.soundPlaceShare * double(places);
    return soundVerdict_;
}

} // namespace qc::teleprompter
