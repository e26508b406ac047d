#pragma once

#include "teleprompter/model/TeleprompterModel.h"

#include <QString>

namespace qc::teleprompter {

// The words the panel shows: its status line and its menu. Pure functions of the model.
namespace PanelTexts {

inline constexpr const char* placeholder =
    "Write your script before recording: right-click the Teleprompter button of the capture bar.";

struct VoiceStatus {
    enum class Colour { row, orange, green, white };
    QString icon;
    Colour colour = Colour::row;
    QString text;
};
VoiceStatus voiceStatus(const TeleprompterModel& model);
// The whole number shown for a speed: rounded, halves away from zero.
QString speedText(double speed);
QString voiceHint();
QString speedHint();

QString playTitle(const TeleprompterModel& model);
QString speedLabel(const TeleprompterModel& model);
QString sizeLabel(double fontSize);
QString backgroundLabel(double opacity);

double faster(double speed);
double slower(double speed);

} // namespace PanelTexts

} // namespace qc::teleprompter
