#pragma once

#include <QLabel>

namespace qc::settingsui {

// One line of text shortened in the middle when it does not fit, so both the start and the
// end of a path stay readable; the whole text stays the accessible name.
class MiddleElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();
    QString full_;
};

} // namespace qc::settingsui
