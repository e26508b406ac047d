#pragma once

#include "capturebar/model/Teleprompter.h"

#include <QString>

#include <optional>

namespace qc::bar {

// What the record slot shows: the record button, or the speech model's download state, which
// keeps a take from starting until the model is in.
struct RecSlotView {
    enum class Kind { record, downloading, failed };
    Kind kind = Kind::record;
    int percent = 0;        // downloading
    QString text;           // the pill's text
    QString toolTip;
    QString accessibleName;
};

RecSlotView recSlotView(bool teleprompterOn, const VoiceModelState& model);

// The sentence that holds a take back while voice following waits for its speech model; none
// when the take may start.
std::optional<QString> teleprompterHold(bool teleprompterOn, const VoiceModelState& model);

// A download's progress as a whole percentage, truncated ("0.999" is 99); anything that is not
// a number from 0 to 1 is held to that range, and a non-number shows as 0.
int downloadPercent(double progress);

QString languageName(PrompterLanguage language);

} // namespace qc::bar
