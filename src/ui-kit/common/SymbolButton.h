#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace qc {

// A borderless button that is nothing but a symbol.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(QString icon, double points, QFont::Weight weight, QColor colour, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    double points_;
    QFont::Weight weight_;
    QColor colour_;
};

}  // namespace qc
