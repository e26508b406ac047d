/*
 * Checks the clipboard form of a zoom block and the Escape watch against the desktop object made
 * for the running application. Events go out through sendEvent, which delivers before it returns,
 * so each expectation can directly follow the event it judges.
 */
#include "editor/desktop/QtEditorDesktop.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace qc::editor {
namespace {

// Counts the key presses that reach it.
class KeyTarget final : public QObject {
public:
    int presses = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return QObject::event(e);
    }
};

TEST(QtEditorDesktopTest, AZoomBlockGoesOnTheClipboardUnderItsOwnTypeAndAsText)
{
    auto desktop = QtEditorDesktop::forApplication();
    ASSERT_TRUE(desktop);
    QGuiApplication::clipboard()->setText("plain words");
    // The clipboard holds text at this point, so a reader that took any text for a zoom block
    // would fail here.
    EXPECT_FALSE(desktop->zoomJson()); // text from elsewhere is not a zoom block
    desktop->setZoomJson(R"({"start":1,"end":2})");
    EXPECT_EQ(desktop->zoomJson(), R"({"start":1,"end":2})");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), R"({"start":1,"end":2})");
    EXPECT_FALSE(desktop->controlHeld());
}

TEST(QtEditorDesktopTest, TheEscapeWatchSwallowsEscapeOnlyWhileItLives)
{
    auto desktop = QtEditorDesktop::forApplication();
    KeyTarget target;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    int caught = 0;
    {
        // The watch lasts as long as the returned handle. Leaving this block destroys it, so the
        // Escape sent afterwards reaches the target and takes presses from 1 to 2.
        auto watch = desktop->watchEscape([&] { ++caught; });
        QCoreApplication::sendEvent(&target, &escape);
        QCoreApplication::sendEvent(&target, &letter);
        EXPECT_EQ(caught, 1);
        EXPECT_EQ(target.presses, 1); // only the letter got through
    }
    QCoreApplication::sendEvent(&target, &escape);
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(target.presses, 2);
}

} // namespace
} // namespace qc::editor
