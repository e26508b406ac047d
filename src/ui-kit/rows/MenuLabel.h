#pragma once

#include <QAbstractButton>

namespace qc {

// The capsule button of a pop-up menu: the current choice and a pair of chevrons.
class MenuLabel : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuLabel(QString text, QWidget* parent = nullptr);

    void setLabelText(QString text);
    const QString& labelText() const { return text_; }
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString text_;
    bool hovering_ = false;
};

}  // namespace qc
