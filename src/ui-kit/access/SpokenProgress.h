#pragma once

#include <QString>

namespace qc {

// Progress as screen readers are told it: in tenths. Each change a reader is told of is an
// event on the accessibility bus, and work that told each percent (or each byte) would send so
// many that a screen reader on a busy machine falls behind and drops what matters, the end of
// the work included.

// The tenth of the work reached (0 to 1), rounded down, in percent: 0, 10, … 100, so that 100
// is told only once the work is done.
int spokenPercent(double fraction);

// A sentence of work under way, its percent after an ellipsis ("Downloading… 43% of 669 MB",
// "Transcribing the narration… 37%"), with that percent told as the tenth it reached ("… 40%
// of 669 MB", "… 30%"); any other sentence as it is.
QString spokenProgress(const QString& sentence);

}  // namespace qc
