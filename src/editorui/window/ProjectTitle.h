#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace qc::editorui {

// The recording's name in the toolbar. A double click (or F2) turns it into a field: Return
// renames the recording's folder, Esc or leaving the field gives up. A failed rename says why
// in a "Couldn't Rename" alert.
class ProjectTitle : public QWidget {
    Q_OBJECT
public:
    using Rename = std::function<std::optional<std::string>(const std::string&)>;
    ProjectTitle(Rename rename, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return name_; }
    bool editing() const;
    QLineEdit* field() const { return field_; }
    QLabel* label() const { return label_; }
    void startEditing();

    static constexpr int kWidth = 320;

signals:
    // A rename failed with this sentence (the alert shows it).
    void problem(const QString& sentence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(bool commit);

    Rename rename_;
    QString name_;
    QLabel* label_;
    QLineEdit* field_;
    QStackedLayout* stack_;
    bool finished_ = true;
};

} // namespace qc::editorui
