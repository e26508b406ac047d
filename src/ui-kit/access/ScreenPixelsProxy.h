#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace qc {

// Stands in for an accessible interface Qt made of one of its own widgets (a label, a push
// button, a line edit, a menu, a progress bar…), or of an item of one (a menu's entry): it
// answers everything as Qt's does, through every interface Qt's offers, and tells places in
// pixels of the screen, as the kit's own controls do. Qt lays out and answers in the points
// of its scaled coordinates, half the screen's pixels at scale 2, so a magnifier or a screen
// reader would otherwise point half way to the place.
class ScreenPixelsProxy : public QAccessibleInterface, public QAccessibleTextInterface, public QAccessibleImageInterface {
public:
    // `inner` is kept by Qt under its id; the proxy takes it with it when `ownsInner` (it took
    // the widget's place in Qt's keeping), and otherwise only answers while Qt still keeps it.
    // `scaleOf` is the widget whose window's scale applies.
    ScreenPixelsProxy(QAccessibleInterface* inner, QWidget* scaleOf, bool ownsInner);
    ~ScreenPixelsProxy() override;
    ScreenPixelsProxy(const ScreenPixelsProxy&) = delete;
    ScreenPixelsProxy& operator=(const ScreenPixelsProxy&) = delete;

    // What a child Qt's interface hands out becomes as screen readers should see it: an item
    // of an object of its own that no proxy stands for yet gets one, registered with Qt;
    // anything else comes back as it is.
    static QAccessibleInterface* forItem(QAccessibleInterface* item, QWidget* scaleOf);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void virtual_hook(int id, void* data) override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Text: every answer is Qt's, with character boxes and points on the screen's pixels.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // An image (a label's picture): where it is, on the screen's pixels.
    QString imageDescription() const override;
    QSize imageSize() const override;
    QPoint imagePosition() const override;

private:
    // Qt's interface while Qt keeps it, else null.
    QAccessibleInterface* live() const;
    QAccessibleTextInterface* liveText() const;
    QAccessibleImageInterface* liveImage() const;

    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
    QPointer<QObject> object_;
    QPointer<QWidget> scaleOf_;
    bool ownsInner_;
};

}  // namespace qc
