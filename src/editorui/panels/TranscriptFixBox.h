#pragma once

#include "editor/model/EditorModel.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;
class QProgressBar;

namespace qc {
class StyledButton;
}

namespace qc::editorui {

// One of the B / I / U toggles of the fix box: a symbol on a small rounded square, filled in
// the accent colour while the selected words have the style.
class StyleToggle : public QAbstractButton {
    Q_OBJECT
public:
    StyleToggle(QString symbol, const QString& name, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override { return {28, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    bool on_ = false;
};

// The box under a sentence in which the selected words are corrected: the field for what was
// said, the three subtitle styles, Fix, Restore while the words differ from what was heard, and
// a busy mark while a fix is being fitted to the voice.
class TranscriptFixBox : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> apply;
        std::function<void()> restore;
        std::function<void(editor::EditorModel::StyleFlag)> toggle;
    };
    explicit TranscriptFixBox(Actions actions, QWidget* parent = nullptr);

    // Fills the field with the selected words' text.
    void start(const QString& heard);
    // What the box shows for the selection now.
    void showFor(const QString& heard, bool fixed, std::array<bool, 3> styles, bool busy);

    QLineEdit* field() const { return field_; }
    StyledButton* fixButton() const { return fix_; }
    StyledButton* restoreButton() const { return restore_; }
    StyleToggle* toggle(editor::EditorModel::StyleFlag flag) const { return toggles_[std::size_t(flag)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFix();

    Actions actions_;
    QString heard_;
    QLineEdit* field_;
    std::array<StyleToggle*, 3> toggles_{};
    StyledButton* fix_;
    StyledButton* restore_;
    QProgressBar* busy_;
};

} // namespace qc::editorui
