#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace qc {

// Plain text that wraps onto at most `maxLines` lines; text beyond them is cut at the end of
// the last line with an ellipsis, never in the middle of a line.
class LimitedText : public QWidget {
    Q_OBJECT
public:
    LimitedText(const QString& text, QFont font, QColor colour, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The lines shown in `width`, the last one ending in an ellipsis when text was left out.
    QStringList linesFor(double width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    QColor colour_;
    int maxLines_;
};

}  // namespace qc
