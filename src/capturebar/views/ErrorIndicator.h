#pragma once

#include "capturebar/views/WarningNote.h"

#include <QAbstractButton>

namespace qc::bar {

class Popover;

// The yellow triangle that stands in the idle bar while the session holds an error; hovering
// or clicking it shows the whole sentence.
class ErrorIndicator : public QAbstractButton {
    Q_OBJECT
public:
    explicit ErrorIndicator(QWidget* parent = nullptr);
    void setSentence(const QString& sentence);
    bool showsError() const { return note_.shown(); }
    void setShowsError(bool shows);
    Popover* popover() const { return note_.popover(); }
    QSize sizeHint() const override { return {30, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString sentence_;
    WarningNote note_;
};

} // namespace qc::bar
