#pragma once

#include "editorui/model/DrawerChoice.h"
#include "model/look/CameraSection.h"
#include "model/typing/CutEdit.h"
#include "model/typing/FrameHold.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qc::editorui {

// The line under "Remove typos": why nothing is removed, or how many typos are. `typoPresses`
// counts each typo's character and the delete that removed it.
QString typoStatusText(bool hasKeyKinds, bool removeTypos, std::int64_t typoPresses);

// The webcam layouts in picker order, and the tooltip of the "Shows" group.
std::vector<DrawerChoice<CameraSection::Mode>> cameraLayoutChoices();
QString cameraShowsHelp();
// The "Change" group (hard cut or animation) is left out for the first section, which has no
// layout to change from.
bool showsCameraChange(const std::vector<CameraSection>& sections, const Uuid& section);

// The transitions of a removed part in picker order.
std::vector<DrawerChoice<CutEdit::Transition>> cutTransitionChoices();
// The cut after choosing `transition`: one that shows both shots gets at least its own default
// length (give or take 0.1 s) when it is newly chosen; the others keep the length as it is.
CutEdit withTransition(CutEdit cut, CutEdit::Transition transition);
// Glide and Instant have no length to set.
bool showsTransitionLength(CutEdit::Transition transition);
// Only an app switch goes somewhere on the desktop.
bool showsNextScreen(CutEdit::Transition transition);
inline constexpr double kCutDefaultLength = 0.45;

// The direction buttons, rows top to bottom and buttons left to right, with their symbols.
struct DirectionButton {
    CutEdit::Direction direction;
    QString icon;
};
std::array<std::array<DirectionButton, 3>, 3> directionGrid();
// What a direction is called to screen readers.
QString directionName(CutEdit::Direction direction);

// Turning a freeze off asks first when the still lasts long enough to matter.
bool holdRemovalAsks(const std::optional<FrameHold>& hold);
QString holdRemovalMessage();
QString holdRemovalDetail(double length);
// The held length as the field shows it (tenths of a second; 0 without a hold).
double shownHoldLength(const std::optional<FrameHold>& hold);
// A typed length, kept within 0 to an hour.
double typedHoldLength(double value);

QString hideExplanation();
QString splitExplanation();

}  // namespace qc::editorui
