// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "capture/caret/CaretProbe.h"
#include "support/GtkTextView.h"

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/EventLoop.h"

#include <cmath>
#include <optional>

namespace qc {
namespace {

using test::DrawnCaret;
using test::GtkTextView;
using test::waitUntil;

constexpr double kProbePatience = 60;

class CaretProbeAtScale : public ::testing::TestWithParam<int> {};

// GTK tells the accessibility bus its places in its own units, which at GDK_SCALE=2 are two
// screen pixels each; the probe's caret is where GTK draws it on the screen, at every scale.
TEST_P(CaretProbeAtScale, FindsTheCaretOfAGtkTextViewWhereItIsDrawn)
{
    const int scale = GetParam();
    GtkTextView other(scale);
    ASSERT_TRUE(other.waitUntilReady()) << "the GTK window did not come up";

    CaretProbe probe;
    QObject context;
    test::FakeInput user;
    int typed = 0;
    for (KeySym key : {XK_h, XK_e, XK_l, XK_l, XK_o, XK_space, XK_w, XK_Return, XK_x}) {
        user.tap(key);
        ++typed;
        // The window's tree reaches the registry a while after it shows, and GTK tells of its
        // caret after the key: the probe is asked until its answer stands where GTK drew it.
        std::optional<CaretHit> hit;
        std::optional<DrawnCaret> drawn;
        const bool agreed = waitUntil(
            [&] {
                std::optional<std::optional<CaretHit>> answer;
                probe.find(other.pid(), &context,
                           [&](const std::optional<CaretHit>& h, double) { answer = h; });
                if (!waitUntil([&] { return answer.has_value(); }, kProbePatience))
                    return false;
                hit = *answer;
                drawn = other.caret();
                return hit && drawn && std::abs(hit->rect.x - drawn->x) <= 3 * scale
                       && std::abs(hit->rect.y - drawn->y) <= 4 * scale;
            },
            kProbePatience);
        ASSERT_TRUE(hit) << "key " << typed << ": no caret found";
        ASSERT_TRUE(drawn) << "key " << typed << ": GTK told of no caret";
        EXPECT_TRUE(agreed) << "key " << typed << ": the probe's caret at " << hit->rect.x << "," << hit->rect.y
                            << ", GTK's at " << drawn->x << "," << drawn->y;
        EXPECT_TRUE(hit->exact);
        EXPECT_NEAR(hit->rect.height, drawn->height, 4 * scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CaretProbeAtScale, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "scale" + std::to_string(info.param); });

} // namespace
} // namespace qc
