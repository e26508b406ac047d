#include "editorui/panels/TranscriptAccessible.h"

#include "editorui/panels/TranscriptWords.h"
#include "ui-kit/access/ScreenPixels.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace qc::editorui {

namespace {

class WordsAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit WordsAccessible(TranscriptWords* words) : QAccessibleWidget(words, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }

    QString text(int start, int end) const override
    {
        const QString& all = words()->readerText();
        if (end < 0 || end > all.size()) end = int(all.size());
        start = std::clamp(start, 0, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(words()->readerText().size()); }
    int cursorPosition() const override { return words()->caretOffset(); }
    // The caret follows the selected word; a reader moves it with the words' own keys.
    void setCursorPosition(int) override {}

    int selectionCount() const override { return words()->selection() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const auto& chosen = words()->selection();
        if (index != 0 || !chosen) return;
        *start = words()->wordOffset(chosen->lower);
        *end = words()->wordOffset(chosen->upper) + int(QString::fromStdString(words()->list().words[chosen->upper].text).size());
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}

    QRect characterRect(int offset) const override
    {
        const QRectF local = words()->characterFrame(offset);
        if (local.isEmpty()) return {};
        const QRect box = local.toAlignedRect();
        return screenPixels(widget(), QRect(widget()->mapToGlobal(box.topLeft()), box.size()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = widget()->mapFromGlobal(point);
        for (int i = 0; i < characterCount(); ++i)
            if (words()->characterFrame(i).contains(local)) return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = std::max(offset, 0);
        *end = *start;
        return {};
    }

private:
    TranscriptWords* words() const { return static_cast<TranscriptWords*>(widget()); }
};

QAccessibleInterface* transcriptFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    if (auto* words = dynamic_cast<TranscriptWords*>(static_cast<QWidget*>(object))) return new WordsAccessible(words);
    return nullptr;
}

} // namespace

void installTranscriptAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(transcriptFactory);
}

} // namespace qc::editorui
