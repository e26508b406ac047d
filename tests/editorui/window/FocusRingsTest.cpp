// The controls that are not drawn whole by the kit show its focus ring too when the keyboard
// reaches them: the recording's name, the timeline (covered by its lanes and transport) and the
// export sheet's buttons, each reached with a real Tab in the window at the size it opens.
#include "RealInput.h"

#include "editorui/export/ExportSheet.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/window/EditorToolbar.h"
#include "editorui/window/ProjectTitle.h"
#include "support/EventLoop.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace qc::editorui::test {
namespace {

// Takes the keyboard onto `control` with a real Tab from the stop before it; the picture of
// `control`'s place in `shown`, once the window has drawn the focus.
std::optional<QImage> tabOnto(QWidget* control, QWidget* shown)
{
    QWidget* before = qc::test::tabStopBefore(control);
    if (!before)
        return std::nullopt;
    focusByKeyboard(before);
    if (!typeByHand("Tab") || !qc::test::waitUntil([&] { return control->hasFocus(); }, 20))
        return std::nullopt;
    qc::test::waitUntilSettled([&] { return showsFocusRing(control); }, 20);
    return qc::test::pictureOf(control, shown);
}

// The same place with the keyboard elsewhere, the mouse having moved it away.
QImage withoutFocus(QWidget* control, QWidget* shown, QWidget* elsewhere)
{
    elsewhere->setFocus(Qt::MouseFocusReason);
    qc::test::waitUntilSettled([&] { return !control->hasFocus(); }, 20);
    return qc::test::pictureOf(control, shown);
}

class EditorRings : public EditorWindowTest {};

TEST_F(EditorRings, TheRecordingNameTheTimelineAndTheSheetsButtonsShowTheRingFromTheKeyboard)
{
    installKitAccessibility();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); })) << "the editor never became active";
    const double scale = window->devicePixelRatioF();
    const QString suffix = QStringLiteral("-scale%1").arg(int(std::lround(scale)));

    struct Case {
        const char* what;
        QWidget* control;
    };
    const Case cases[] = {{"recording-name", window->toolbar()->title()->label()}, {"timeline", window->timeline()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = accentPixels(withoutFocus(c.control, window.get(), window->toolbar()->exportButton()));
        const auto shown = tabOnto(c.control, window.get());
        ASSERT_TRUE(shown) << "Tab did not reach it";
        keepScreenshot(*shown, QStringLiteral("ring-") + QLatin1String(c.what) + suffix);
        // The ring runs round the control's whole edge, two pixels wide at scale 1.
        EXPECT_GT(accentPixels(*shown), before + int(scale * (c.control->width() + c.control->height())))
            << "no focus ring";
    }

    // In the sheet: from the clipboard switch a Tab reaches Cancel, and the next Export….
    std::optional<QImage> cancelRing, exportRing;
    int exportBefore = 0;
    bool acted = false;
    whenSheetIsActive([&](ExportSheet& sheet) {
        acted = true;
        cancelRing = tabOnto(sheet.cancelButton(), &sheet);
        QPushButton* exportButton = sheet.exportButton();
        if (cancelRing)
            exportBefore = accentPixels(qc::test::pictureOf(exportButton, &sheet));
        exportRing = tabOnto(exportButton, &sheet);
        keepScreenshot(sheet.grab().toImage(), QStringLiteral("ring-export-sheet") + suffix);
        sheet.reject();
    });
    window->toolbar()->exportButton()->click();
    ASSERT_TRUE(acted);
    ASSERT_TRUE(cancelRing) << "Tab did not reach Cancel";
    ASSERT_TRUE(exportRing) << "Tab did not reach Export…";
    keepScreenshot(*exportRing, QStringLiteral("ring-export") + suffix);
    const int ring = int(scale * 60);
    EXPECT_GT(accentPixels(*cancelRing), ring) << "no focus ring on Cancel";
    EXPECT_GT(accentPixels(*exportRing), exportBefore + ring) << "no focus ring on Export…";
}

} // namespace
} // namespace qc::editorui::test
