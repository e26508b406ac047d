/*
 * Walks a widget tree once, then keeps up with it through an event filter on each widget reached:
 * a changed tooltip is copied again, and a new child is followed with its subtree.
 */
#include "capturebar/views/HelpDescriptions.h"

#include "ui-kit/access/KitAccessibility.h"

#include <QChildEvent>
#include <QEvent>
#include <QTextDocumentFragment>
#include <QWidget>

namespace qc::bar {

namespace {

class HelpFollower : public QObject {
public:
    using QObject::QObject;

    void follow(QWidget* widget)
    {
        widget->installEventFilter(this);
        describe(widget);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            follow(child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange) {
            describe(static_cast<QWidget*>(watched));
        } else if (event->type() == QEvent::ChildAdded) {
            // A child is announced while it is still being constructed, so its tooltip and
            // children may come later; the filter installed now catches both.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                // Top-level children (popovers, menus) are windows of their own.
                if (!child->isWindow())
                    follow(child);
        }
        return false;
    }

private:
    static void describe(QWidget* widget)
    {
        // An empty tooltip leaves the present description as it is.
        if (!widget->toolTip().isEmpty())
            setScreenReaderDescription(widget, helpWords(widget->toolTip()));
    }
};

} // namespace

QString helpWords(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    return QTextDocumentFragment::fromHtml(toolTip).toPlainText();
}

void describeByHelp(QWidget* root)
{
    (new HelpFollower(root))->follow(root);
}

} // namespace qc::bar
