#pragma once

#include <QAbstractButton>
#include <QStackedLayout>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qc::bar {

class RecordButton;
class Teleprompter;

// The pill that shows the speech model's download, or the button that looks for a missing
// model again.
class ModelPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit ModelPill(QWidget* parent = nullptr);
    void setContent(QString text, bool downloading);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool downloading_ = false;
    int spin_ = 0;
    QTimer spinner_;
};

// The last place of the idle bar: the record button, or the speech model's download state while
// the teleprompter waits for it (no take can start from the bar then).
class RecSlot : public QWidget {
    Q_OBJECT
public:
    // `phaseAllows` says whether the session would start a take now.
    RecSlot(Teleprompter& teleprompter, RecordButton* record, std::function<bool()> phaseAllows,
            QWidget* parent = nullptr);
    void refresh();
    bool showsRecordButton() const;
    ModelPill* pill() const { return pill_; }

private:
    Teleprompter& teleprompter_;
    RecordButton* record_;
    std::function<bool()> phaseAllows_;
    ModelPill* pill_;
    QStackedLayout* stack_;
};

} // namespace qc::bar
