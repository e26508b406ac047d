/*
 * Turns the model's state into the wording of the panel's status line and menu, and works out the
 * next speed up or down. Nothing is kept between calls, so a text holds only for the moment it is
 * asked for and has to be fetched again once the model changes. The voice status is a ladder of
 * early returns: the first state that holds decides, so the order of the tests is part of the
 * result.
 */
#include "teleprompter/panel/PanelTexts.h"

#include <algorithm>
#include <cmath>

namespace qc::teleprompter::PanelTexts {

VoiceStatus voiceStatus(const TeleprompterModel& model)
{
    if (model.voiceError())
        return {"mic.slash.fill", VoiceStatus::Colour::orange, *model.voiceError()};
    // Tested only while playing: a paused session says "Paused" even if the recogniser is
    // restarting.
    if (model.isListening() && model.isPlaying() && model.voiceInterrupted())
        return {"mic.slash.fill", VoiceStatus::Colour::orange, QString::fromUtf8("Not hearing \u2014 restarting the recogniser\u2026")};
    if (model.isListening() && model.isPlaying()) {
        // Green means the reader's place is being tracked, word for word or in their own words;
        // idle, off script and lost stay white.
        const bool on = model.voiceState() == TrackingState::following
            || model.voiceState() == TrackingState::paraphrasing;
        QString text;
        switch (model.voiceState()) {
        case TrackingState::idle: text = QString::fromUtf8("Listening \u2014 start reading"); break;
        case TrackingState::following: text = "Following"; break;
        case TrackingState::paraphrasing: text = "Following (in your words)"; break;
        case TrackingState::offScript: text = QString::fromUtf8("Off script \u2014 holding"); break;
        case TrackingState::lost: text = QString::fromUtf8("Lost \u2014 read a line to resume"); break;
        }
        return {"mic.fill", on ? VoiceStatus::Colour::green : VoiceStatus::Colour::white, text};
    }
    if (model.isListening())
        return {"pause.fill", VoiceStatus::Colour::row, "Paused"};
    if (auto download = model.voiceDownload()) {
        const QString language = model.language() == PrompterLanguage::french ? "French" : "English";
        // Rounded down, so 0.996 shows 99 and 100 appears only when the progress reaches 1.
        const int percent = int(std::floor(*download * 100));
        return {"mic", VoiceStatus::Colour::row,
                QString::fromUtf8("Downloading the %1 speech model\u2026 %2 %").arg(language).arg(percent)};
    }
    // Comes before the follower test, so an empty script is named as such and not as one without
    // words.
    if (model.script().isEmpty())
        return {"mic", VoiceStatus::Colour::row, "No script"};
    // A script of punctuation or stage directions alone gives the voice nothing to follow.
    if (model.sessionActive() && !model.hasFollower())
        return {"mic", VoiceStatus::Colour::orange, "No words to follow in the script"};
    return {"mic", VoiceStatus::Colour::row, QString::fromUtf8("Starting\u2026")};
}

QString speedText(double speed)
{
    return QString::number(std::llround(speed)) + " pt/s";
}

QString voiceHint()
{
    return QString::fromUtf8("Ctrl+Alt+P pause \u00b7 Ctrl+Alt+[ ] line \u00b7 Ctrl+Alt+0 start \u00b7 "
                             "Ctrl drag to move, Ctrl right-click for options");
}

QString speedHint()
{
    return QString::fromUtf8("Ctrl+Alt+P play \u00b7 Ctrl+Alt+[ ] line \u00b7 Ctrl+Alt+, . speed \u00b7 "
                             "Ctrl+Alt+0 start \u00b7 Ctrl drag to move, Ctrl right-click for options");
}

QString playTitle(const TeleprompterModel& model)
{
    QString title;
    if (model.followVoice())
        title = model.isPlaying() ? "Pause Listening" : "Resume Listening";
    else
        title = model.isPlaying() ? "Pause" : "Play";
    return title + "   Ctrl+Alt+P";
}

QString speedLabel(const TeleprompterModel& model)
{
    if (model.followVoice())
        return "Speed: follows your voice";
    return "Speed: " + speedText(model.speed());
}

QString sizeLabel(double fontSize)
{
    // The fraction is cut off, not rounded: 27.9 shows 27.
    return "Text Size: " + QString::number(static_cast<long long>(fontSize)) + " pt";
}

QString backgroundLabel(double opacity)
{
    return "Background: " + QString::number(std::llround(opacity * 100)) + " %";
}

double faster(double speed)
{
    // A fifth more, kept within 10 to 300: 100 becomes 120, while 260 would give 312 and stops at
    // 300.
    return std::min(std::max(speed * 1.2, 10.0), 300.0);
}

double slower(double speed)
{
    // Five sixths, the inverse of the step up: 120 goes back to 100. A step that met a limit is
    // not undone: 260 goes up to 300, then down to 250.
    return std::min(std::max(speed * 0.8333333333333334, 10.0), 300.0);
}

} // namespace qc::teleprompter::PanelTexts
