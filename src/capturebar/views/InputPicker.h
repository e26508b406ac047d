#pragma once

#include "capturebar/model/InputTexts.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace qc::bar {

// One line of a device picker: a check mark for the chosen device and its name, lit in the
// accent colour under the pointer.
class PickerRow : public QAbstractButton {
    Q_OBJECT
public:
    PickerRow(QString text, bool checked, bool checkRoom, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool checked_;
    bool checkRoom_;
    bool hovering_ = false;
};

// The device picker the session opens from the camera or microphone toggle when the user
// wants another device: the devices, a warning line, and turning the input off.
class InputPicker : public QWidget {
    Q_OBJECT
public:
    InputPicker(QString title, std::vector<Device> devices, std::optional<std::string> selected,
                std::function<void(const std::string&)> pick, std::function<void()> turnOff,
                QWidget* parent = nullptr);
    void setWarning(const std::optional<QString>& warning);

private:
    QLabel* warning_;
};

} // namespace qc::bar
