#pragma once

#include <QFont>
#include <QSizeF>
#include <QWidget>

namespace qc {

// The small "BETA" capsule shown in beta builds: heavy white letters on a dark translucent
// capsule with a faint inner border. Every measure follows `size`, the label's point size. The
// pill keeps its ideal size; layouts never stretch or squeeze it.
class BetaPill : public QWidget {
    Q_OBJECT
public:
    explicit BetaPill(double size, QWidget* parent = nullptr);

    double labelSize() const { return size_; }
    QFont labelFont() const;
    // The capsule's exact size in points; the widget is this rounded up to whole pixels.
    QSizeF idealSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text() const;

    double size_;
};

} // namespace qc
