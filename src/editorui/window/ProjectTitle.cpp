/*
 * Shows the recording's name as a label and swaps in a text field to change it. Both are pages of
 * one stacked layout, and the current page tells whether editing is under way. The event filter
 * leads a double click or F2 to startEditing and Esc to finish, which the field's signals reach
 * too; only Return calls the rename callback. A successful rename does not change the label by
 * itself: the new name has to come in through setName.
 */
#include "editorui/window/ProjectTitle.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTimer>

namespace qc::editorui {

namespace {

// A label that shortens its text in the middle to the width it has.
class MiddleLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text)
    {
        // The whole text is kept because the label's own text is the shortened form, which could
        // not grow again with the label.
        full_ = text;
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Keeps 16 pixels of the width free, so a 320 pixel label gives the text 304; max stops the
    // room from going negative.
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, width() - 16))); }
    QString full_;
};

} // namespace

ProjectTitle::ProjectTitle(Rename rename, QWidget* parent)
    : QWidget(parent), rename_(std::move(rename)), label_(new MiddleLabel(this)), field_(new QLineEdit(this)),
      stack_(new QStackedLayout(this))
{
    setFixedSize(kWidth, 24);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFocusPolicy(Qt::StrongFocus);
    label_->setToolTip(plainToolTip(QStringLiteral("Double-click to rename (renames the recording's folder)")));
    label_->setAccessibleName(QStringLiteral("Recording name"));
    label_->setAccessibleDescription(QStringLiteral("Double-click or press F2 to rename the recording"));
    label_->installEventFilter(this);
    coverWithFocusRing(label_, Shape::rounded(6));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Theme::text1());
    label_->setPalette(palette);
    field_->setFont(font);
    field_->setAlignment(Qt::AlignCenter);
    field_->setFrame(false);
    field_->setAccessibleName(QStringLiteral("Recording name"));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                                         " padding: 0 8px; color: %3; }")
                              .arg(Theme::raised().name(QColor::HexArgb), Theme::accent().name(QColor::HexRgb),
                                   Theme::text1().name(QColor::HexRgb)));
    field_->installEventFilter(this);
    stack_->addWidget(label_);
    stack_->addWidget(field_);
    // Return emits returnPressed before editingFinished, so the commit arrives first and the
    // finish(false) after it finds finished_ set.
    connect(field_, &QLineEdit::returnPressed, this, [this] { finish(true); });
    connect(field_, &QLineEdit::editingFinished, this, [this] { finish(false); });
}

void ProjectTitle::setName(const QString& name)
{
    name_ = name;
    static_cast<MiddleLabel*>(label_)->setFullText(name);
    // Heard with the name itself, which the shown text may shorten.
    label_->setAccessibleName(name.isEmpty() ? QStringLiteral("Recording name") : QStringLiteral("Recording name ") + name);
    // A name that arrives during editing must not overwrite what is being typed.
    if (!editing())
        field_->setText(name);
}

bool ProjectTitle::editing() const
{
    return stack_->currentWidget() == field_;
}

void ProjectTitle::startEditing()
{
    // Cleared so that the next finish counts. The field is refilled from name_, which drops text
    // left from an abandoned edit.
    finished_ = false;
    field_->setText(name_);
    stack_->setCurrentWidget(field_);
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

void ProjectTitle::finish(bool commit)
{
    // Return, Esc and the end of editing each finish the field; only the first one counts.
    if (finished_)
        return;
    // Set before the pages are swapped: hiding the focused field makes it emit editingFinished,
    // which enters finish again.
    finished_ = true;
    const QString typed = field_->text();
    stack_->setCurrentWidget(label_);
    if (!commit)
        return;
    // The callback returns a sentence on failure and nothing on success. The signal goes out
    // before the alert, because exec() blocks until the alert is closed.
    if (const auto sentence = rename_(typed.toStdString())) {
        const QString text = QString::fromStdString(*sentence);
        emit problem(text);
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Couldn't Rename"), text, QMessageBox::Ok, window());
        alert.setTextFormat(Qt::PlainText);
        alert.exec();
    }
}

bool ProjectTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label_) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            startEditing();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            startEditing();
            return true;
        }
    } else if (watched == field_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qc::editorui
