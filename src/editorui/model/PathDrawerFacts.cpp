/*
 * Supplies the texts, motion choices and small time calculations for the path drawer.
 */
#include "editorui/model/PathDrawerFacts.h"

#include <algorithm>

namespace qc::editorui {

QString pointCountText(std::int64_t count)
{
    return QString::asprintf(count == 1 ? "%lld point" : "%lld points", static_cast<long long>(count));
}

// The first click in list order wins, within 0.05 s of the stay at either end: a point from 2.0 to
// 2.5 s matches clicks from 1.95 to 2.55.
std::optional<ClickEvent> clickOfPoint(const std::vector<ClickEvent>& shownClicks, const CursorKeyframe& point)
{
    for (const auto& click : shownClicks)
        if (point.arrive - 0.05 <= click.t && click.t <= point.depart + 0.05) return click;
    return std::nullopt;
}

// Rates below one count as one, so zero gives 1 s instead of a division by zero.
double oneFrame(int frameRate) { return 1.0 / std::max(frameRate, 1); }

std::vector<DrawerChoice<KeyframeMotion>> moveChoices()
{
    return {{KeyframeMotion::straight, QStringLiteral("Straight"), QStringLiteral("line.diagonal"), {}},
            {KeyframeMotion::arc, QStringLiteral("Arc"),
             QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), {}}};
}

QString pointTimeText(double output) { return QString::asprintf("%.2f s", output); }

QString clickButtonText(double output) { return QString::asprintf("Click %.2f s", output); }

QString curveText(double bend) { return QString::asprintf("%.2f", bend); }

}  // namespace qc::editorui
