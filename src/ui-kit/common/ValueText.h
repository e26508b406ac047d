#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace qc {

// A number shown at its ideal size with digits of equal width, so it does not jitter as it
// changes; right-aligned when given more room.
class ValueText : public QWidget {
public:
    ValueText(QFont font, QColor colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QColor colour_;
    QString text_;
};

}  // namespace qc
