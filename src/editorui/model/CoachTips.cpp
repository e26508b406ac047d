/*
 * Turns the model's state into a short list of suggestions, and runs the model operation behind
 * one when its button is pressed. The list is built anew on each call and nothing is kept here, so
 * a tip is missing from the next list once its condition no longer holds.
 */
#include "editorui/model/CoachTips.h"

#include "editor/model/EditorModel.h"

#include <algorithm>

namespace qc::editorui {

std::vector<CoachTip> coachTips(const editor::EditorModel& editor, std::size_t limit)
{
    std::vector<CoachTip> tips;
    const auto suggestions = editor.typingSuggestions().size();
    if (suggestions > 0)
        tips.push_back({CoachTip::Kind::typing,
                        suggestions == 1 ? std::string("1 stretch of typing at real speed")
                                         : std::to_string(suggestions) + " stretches of typing at real speed",
                        "Speed up"});
    // Every recorded click counts, the ignored ones too: they are what auto zoom looks at.
    const auto clicks = editor.track().clicks.size();
    if (editor.zooms().empty() && clicks > 0)
        tips.push_back({CoachTip::Kind::zoom,
                        "No zooms yet \u00b7 " + std::to_string(clicks) + (clicks == 1 ? " click" : " clicks") +
                            " recorded",
                        "Auto zoom"});
    // A still picture's pointer is generated from its highlights: there is nothing to polish.
    if (!editor.isPolished() && !editor.imageText())
        tips.push_back({CoachTip::Kind::polish, "Cursor not polished", "Polish"});
    // The track list is optional, so it is tested before it is searched; without one there is no
    // subtitles tip.
    const auto& tracks = editor.track().audioTracks;
    if (tracks && std::find(tracks->begin(), tracks->end(), "mic") != tracks->end() && !editor.captions().enabled)
        tips.push_back({CoachTip::Kind::captions, "Narration found \u00b7 subtitles off", "Add subtitles"});
    // Tips are dropped from the back, so the order of the checks above is their priority: with all
    // four found and a limit of 2, typing and zoom stay.
    if (tips.size() > limit)
        tips.resize(limit);
    return tips;
}

void runCoachTip(editor::EditorModel& editor, CoachTip::Kind kind)
{
    switch (kind) {
    case CoachTip::Kind::typing:
        editor.speedUpAllTyping();
        break;
    case CoachTip::Kind::zoom:
        editor.autoZoomsFromClicks();
        break;
    case CoachTip::Kind::polish:
        editor.polish();
        break;
    case CoachTip::Kind::captions: {
        // The setter takes a whole settings value, so a changed copy goes back and the other
        // caption settings are kept.
        auto captions = editor.captions();
        captions.enabled = true;
        editor.setCaptions(captions);
        break;
    }
    }
}

} // namespace qc::editorui
