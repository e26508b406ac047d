#pragma once

#include <QPushButton>
#include <QString>

namespace qc::permissionsui {

// The flat line that folds and unfolds a list of rows: its header, then what the folded rows
// hold, cut with an ellipsis where the line runs out of room, so that it never runs on under
// whatever lies beside it. The whole line is its tooltip once it is cut. To a screen reader it
// is a button that is expanded while the rows show.
class FoldedLine : public QPushButton {
    Q_OBJECT
public:
    FoldedLine(QString line, bool unfolded, QWidget* parent = nullptr);

    const QString& fullLine() const { return line_; }
    // The width the button's style leaves for the text.
    int textRoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString line_;
};

} // namespace qc::permissionsui
