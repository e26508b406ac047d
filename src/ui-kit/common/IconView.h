#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace qc {

// One symbol at its own size, e.g. a help mark that carries a tooltip.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(QString name, double points, QFont::Weight weight, QColor colour, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    double points_;
    QFont::Weight weight_;
    QColor colour_;
};

}  // namespace qc
