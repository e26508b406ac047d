/*
 * Puts a SelectionDrawer on an Editor's model into a real, exposed window so that tests can find
 * its widgets, click them and save pictures. Clicks and screenshots go through sync, which lets
 * the drawer catch up with the model; after changing the model directly, a test calls sync itself.
 */
#pragma once

#include "DrawerEditor.h"

#include "editorui/drawer/SelectionDrawer.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QTest>

#include <memory>

namespace qc::editorui::test {

// A drawer on the shared recording, shown in a window of the editor's background colour.
struct ShownDrawer {
    // Declared before the window so that it is destroyed after it: the drawer, a child of the
    // window, is gone before its model.
    Editor editor;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    SelectionDrawer* drawer = nullptr;

    ShownDrawer()
    {
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Theme::window());
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        drawer = new SelectionDrawer(editor.model, window.get());
        layout->addWidget(drawer);
        layout->addStretch(1);
        window->resize(1180, 300);
        window->show();
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Lets the drawer follow the model's last change.
    void sync()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // processEvents alone can leave deleteLater objects alive, and find would still return
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // Without its own Q_OBJECT a type shares its base's meta-object, and findChild would match
        // any object of the base.
        static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a lookup by type needs the type's own Q_OBJECT");
        return drawer->findChild<T*>(name);
    }
    QAbstractButton* pill(const QString& title) const { return find<QAbstractButton>("action." + title); }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        sync();
    }

    QImage screenshot(const QString& name)
    {
        sync();
        window->repaint();
        QImage image = window->grab().toImage();
        const char* build = std::getenv("QC_BUILD_DIR");
        const QString folder = QString(build ? build : ".") + "/screenshots/drawer";
        QDir().mkpath(folder);
        image.save(folder + "/" + name + ".png");
        return image;
    }
};

}  // namespace qc::editorui::test
