// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "support/BuildTree.h"

#include "capture/caret/CaretProbe.h"

#include <QProcess>
#include <QProcessEnvironment>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/EventLoop.h"
#include "support/ReadyLine.h"

#include <cmath>
#include <optional>

namespace qc {
namespace {

using test::waitUntil;

constexpr double kPatience = 60;

// Where GTK itself draws the caret, in screen pixels.
struct DrawnCaret {
    int x = 0;
    int y = 0;
    int height = 0;
};

// A GTK application with a focused text view at a scale of its own (GDK_SCALE), which says
// where it draws its caret after every move.
class GtkTextView {
public:
    explicit GtkTextView(int scale)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GDK_SCALE", QString::number(scale));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("/usr/bin/python3",
                       {QString::fromStdString(test::sourceFile("tests/capture/pointer/gtk-text-view.py").string())});
    }
    ~GtkTextView()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::int32_t pid() const { return static_cast<std::int32_t>(process_.processId()); }
    std::optional<QRect> waitUntilReady() { return test::waitForReadyLine(process_); }
    // The caret's place after the last move it told of.
    std::optional<DrawnCaret> caret()
    {
        while (process_.canReadLine()) {
            const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
            if (words.size() == 4 && words[0] == "caret")
                caret_ = DrawnCaret{words[1].toInt(), words[2].toInt(), words[3].toInt()};
        }
        return caret_;
    }

private:
    QProcess process_;
    std::optional<DrawnCaret> caret_;
};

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
                if (!waitUntil([&] { return answer.has_value(); }, kPatience))
                    return false;
                hit = *answer;
                drawn = other.caret();
                return hit && drawn && std::abs(hit->rect.x - drawn->x) <= 3 * scale
                       && std::abs(hit->rect.y - drawn->y) <= 4 * scale;
            },
            kPatience);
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
