// The setup window as it opens on the test desktop with the application's look, most kinds
// allowed: the folded "Allowed (n)" line ends inside the list, clear of the scroll bar.
#include "OpenedSetupWindow.h"

#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qc::test {
namespace {

TEST(SetupWindowOnTheDesktop, TheAllowedLineEndsClearOfTheScrollBar)
{
    OpenedSetupWindow setup;
    QWidget* w = setup.shown();
    ASSERT_NE(w, nullptr) << "the setup window never came on screen";
    QPushButton* line = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        line = nullptr;
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->accessibleName().startsWith("Allowed (") && b->isVisible())
                line = b;
        return line != nullptr;
    })) << "no Allowed line among " << [&] {
        std::string names;
        for (auto* b : w->findChildren<QPushButton*>())
            names += b->accessibleName().toStdString() + (b->isVisible() ? " (shown); " : "; ");
        return names;
    }();
    // Scrolled to the end of the list, where the line is.
    auto* scroll = qobject_cast<QScrollArea*>(line->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(line);
    waitUntilSettled([&] { return line->visibleRegion().boundingRect() == line->rect(); }, 60);

    const char* build = std::getenv("QC_BUILD_DIR");
    const QString folder = QString(build ? build : ".") + "/screenshots/permissions";
    QDir().mkpath(folder);
    const QString scale = QString::fromLocal8Bit(qgetenv("QT_SCALE_FACTOR"));
    w->grab().toImage().save(folder + "/setup-allowed" + (scale.isEmpty() ? "" : "-scale" + scale) + ".png");

    // The line reads in full up to its last shown character: what it shows fits the room its
    // button gives text, and that room ends left of the scroll bar.
    QStyleOptionButton option;
    option.initFrom(line);
    option.text = line->text();
    const QRect textRoom = line->style()->subElementRect(QStyle::SE_PushButtonContents, &option, line);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), textRoom.width())
        << "the line is cut: " << line->text().toStdString();
    EXPECT_TRUE(line->text().contains(line->accessibleName())) << line->text().toStdString();
    // What does not fit is cut visibly, and the whole line is a hover away.
    if (line->toolTip().isEmpty()) {
        EXPECT_TRUE(line->text().endsWith(line->accessibleDescription())) << line->text().toStdString();
    } else {
        EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
        EXPECT_TRUE(line->toolTip().endsWith(line->accessibleDescription())) << line->toolTip().toStdString();
    }
    const int right = line->mapTo(scroll, QPoint(line->width(), 0)).x();
    if (scroll->verticalScrollBar()->isVisible())
        EXPECT_LE(right, scroll->verticalScrollBar()->mapTo(scroll, QPoint(0, 0)).x());
    EXPECT_LE(right, scroll->viewport()->geometry().right() + 1);
}

} // namespace
} // namespace qc::test
