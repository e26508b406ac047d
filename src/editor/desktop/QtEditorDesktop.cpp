#include "editor/desktop/QtEditorDesktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QObject>

namespace qc::editor {
namespace {

// Copied blocks are a few hundred bytes; anything far larger is not one of ours.
constexpr qsizetype zoomJsonLimit = 64 * 1024;

// Installed on the application, so Escape is caught whichever window has the focus.
class EscapeFilter final : public QObject, public EscapeWatch {
public:
    explicit EscapeFilter(std::function<void()> onEscape) : onEscape_(std::move(onEscape))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EscapeFilter() override
    {
        if (auto* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        // Accepting the override keeps Escape shortcuts (a dialog's Cancel, say) from firing;
        // the press itself then reaches this filter once, before any object sees it.
        event->accept();
        if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            onEscape_();
        return true;
    }

private:
    std::function<void()> onEscape_;
};

} // namespace

std::shared_ptr<EditorDesktop> QtEditorDesktop::forApplication()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return std::make_shared<QtEditorDesktop>();
}

std::optional<std::string> QtEditorDesktop::zoomJson() const
{
    const auto* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(zoomMimeType))
        return std::nullopt;
    const auto bytes = data->data(zoomMimeType);
    if (bytes.isEmpty() || bytes.size() > zoomJsonLimit)
        return std::nullopt;
    return bytes.toStdString();
}

void QtEditorDesktop::setZoomJson(const std::string& json)
{
    auto* data = new QMimeData;
    const auto bytes = QByteArray::fromStdString(json);
    data->setData(zoomMimeType, bytes);
    data->setText(QString::fromUtf8(bytes));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool QtEditorDesktop::controlHeld() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

std::unique_ptr<EscapeWatch> QtEditorDesktop::watchEscape(std::function<void()> onEscape)
{
    return std::make_unique<EscapeFilter>(std::move(onEscape));
}

} // namespace qc::editor
