/*
 * Supplies the texts, picker choices and small rules of the section drawers, for typos, camera
 * layouts, cuts, freezes, cursor hiding and splits. The functions work from their arguments alone,
 * so they can be called in any order. withTransition changes its own copy of the cut, and the
 * caller has to store the result. shownHoldLength and typedHoldLength serve the two directions of
 * the freeze length field.
 */
#include "editorui/model/SectionDrawerFacts.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

QString typoStatusText(bool hasKeyKinds, bool removeTypos, std::int64_t typoPresses)
{
    // The order of the checks sets which reason is given: a recording without key kinds says so
    // even when typo removal is off.
    if (!hasKeyKinds) return QStringLiteral("Needs a recording made with this version.");
    if (!removeTypos) return QStringLiteral("Kept as typed.");
    if (typoPresses == 0) return QStringLiteral("No typos here.");
    // Two presses make one typo, so 6 presses read "3 typos removed." and 2 read "1 typo removed."
    const long long typos = typoPresses / 2;
    return QString::asprintf("%lld typo%s removed.", typos, typos == 1 ? "" : "s");
}

std::vector<DrawerChoice<CameraSection::Mode>> cameraLayoutChoices()
{
    using M = CameraSection::Mode;
    // These entries carry only a title; cutTransitionChoices fills the same last two places with a
    // symbol and an explanation.
    return {{M::picture, QStringLiteral("Picture"), {}, {}},
            {M::fullscreen, QStringLiteral("Full screen"), {}, {}},
            {M::split, QStringLiteral("Split"), {}, {}},
            {M::hidden, QStringLiteral("Hidden"), {}, {}}};
}

QString cameraShowsHelp()
{
    return QStringLiteral("Changes animate over ") + QString::asprintf("%.2f", 0.45) +
           QStringLiteral(" s from the start of the section.");
}

bool showsCameraChange(const std::vector<CameraSection>& sections, const Uuid& section)
{
    // The empty test guards front(), which must not be called on an empty vector; with no sections
    // the answer is true.
    return sections.empty() || sections.front().id != section;
}

std::vector<DrawerChoice<CutEdit::Transition>> cutTransitionChoices()
{
    using T = CutEdit::Transition;
    return {
        {T::glide, QStringLiteral("Glide"), QStringLiteral("arrow.right"),
         QStringLiteral("A quick glide of the cursor across the cut, fastest as the screen switches.")},
        {T::hard, QStringLiteral("Instant"), QStringLiteral("bolt"),
         QStringLiteral("A plain cut: the picture, the cursor and the camera all jump to the next part at once.")},
        {T::continuous, QStringLiteral("Continuous"), QStringLiteral("wind"),
         QStringLiteral("The cursor never cuts: it travels to where it is after, the camera moving with it, and the "
                        "screen switches mid-move under the motion blur.")},
        {T::slide, QStringLiteral("Slide"), QStringLiteral("rectangle.split.2x1"),
         QStringLiteral("The two parts sit side by side like two screens; the view slides across.")},
        {T::appSwitch, QStringLiteral("App switch"), QStringLiteral("macwindow.on.rectangle"),
         QStringLiteral("Like switching apps: zooms out into a window on the desktop, slides over to the next part "
                        "and zooms back in.")},
    };
}

CutEdit withTransition(CutEdit cut, CutEdit::Transition transition)
{
    // Has to run before the new transition is stored, since it compares with the old one. With a
    // default of 0.8 s, a cut of 0.5 s grows to 0.8 s, while 0.75 s or anything longer stays.
    // Choosing the current transition again leaves a shortened length alone.
    if (transition != cut.transition && transition.showsBothShots() &&
        cut.transitionLength < transition.defaultLength() - 0.1)
        cut.transitionLength = transition.defaultLength();
    cut.transition = transition;
    return cut;
}

bool showsTransitionLength(CutEdit::Transition transition)
{
    // Names the exceptions, so a transition added later shows its length unless it is listed here.
    return transition != CutEdit::Transition::glide && transition != CutEdit::Transition::hard;
}

bool showsNextScreen(CutEdit::Transition transition) { return transition == CutEdit::Transition::appSwitch; }

std::array<std::array<DirectionButton, 3>, 3> directionGrid()
{
    using D = CutEdit::Direction;
    // Each button sits where its arrow points, with automatic in the middle. Moving an entry
    // changes its place on screen.
    return {{
        {{{D::upLeft, QStringLiteral("arrow.up.left")},
          {D::up, QStringLiteral("arrow.up")},
          {D::upRight, QStringLiteral("arrow.up.right")}}},
        {{{D::left, QStringLiteral("arrow.left")},
          {D::automatic, QStringLiteral("circle.dotted")},
          {D::right, QStringLiteral("arrow.right")}}},
        {{{D::downLeft, QStringLiteral("arrow.down.left")},
          {D::down, QStringLiteral("arrow.down")},
          {D::downRight, QStringLiteral("arrow.down.right")}}},
    }};
}

QString directionName(CutEdit::Direction direction)
{
    using D = CutEdit::Direction;
    // Without a default label, compilers can warn when a direction is added but not named here.
    switch (direction) {
    case D::automatic: return QStringLiteral("Auto");
    case D::left: return QStringLiteral("Left");
    case D::right: return QStringLiteral("Right");
    case D::up: return QStringLiteral("Up");
    case D::down: return QStringLiteral("Down");
    case D::upLeft: return QStringLiteral("Up left");
    case D::upRight: return QStringLiteral("Up right");
    case D::downLeft: return QStringLiteral("Down left");
    case D::downRight: return QStringLiteral("Down right");
    }
    // Reached only by a value outside the listed directions, which gets an empty name.
    return {};
}

// A missing hold, or one of 0.01 s or less, is removed without asking.
bool holdRemovalAsks(const std::optional<FrameHold>& hold) { return hold && hold->length > 0.01; }

QString holdRemovalMessage() { return QStringLiteral("Remove the frozen frame?"); }

QString holdRemovalDetail(double length)
{
    // The same length fills both places, as the still's duration and as the time the video loses.
    return QString::asprintf(
        "This clip holds its last frame for %.1f s. Turning this off removes that still: the video gets %.1f s "
        "shorter.",
        length, length);
}

double shownHoldLength(const std::optional<FrameHold>& hold)
{
    // Rounds to the nearest tenth: 1.26 is shown as 1.3.
    return hold ? std::round(hold->length * 10) / 10 : 0;
}

double typedHoldLength(double value)
{
    // Checked first because comparisons with NaN are false, so the clamp would let it through.
    // Infinity ends at 3600 and negative input at 0.
    if (std::isnan(value)) return 0;
    return std::clamp(value, 0.0, 3600.0);
}

QString hideExplanation()
{
    // This is a printf format, so a literal percent sign added to the text must be doubled.
    return QString::asprintf("The cursor shrinks away at the start and grows back at the end (%.2f s each). Drag the "
                             "edges to change where.",
                             0.15);
}

QString splitExplanation()
{
    return QStringLiteral("Select the clip on either side to trim it or cut it out; drag the middle of the join to "
                          "move it.");
}

}  // namespace qc::editorui
