#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace qc {

// A number shown at its ideal size with digits of equal width, so it does not jitter as it
// changes; placed by `alignment` when given more room. Screen readers read it as its text.
class ValueText : public QWidget {
    Q_OBJECT
public:
    ValueText(QFont font, QColor colour, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter,
              QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QColor colour_;
    Qt::Alignment alignment_;
    QString text_;
};

}  // namespace qc
