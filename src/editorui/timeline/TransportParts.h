#pragma once

#include "editorui/model/CoachTips.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The round accent play / pause button.
class PlayButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayButton(QWidget* parent = nullptr);
    void setPlaying(bool playing);
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool playing_ = false;
};

// A clickable time readout in monospaced digits, at least 76 pt wide. Screen readers hear its
// title with the time it shows, read afresh whenever they ask; they are told of a new time only
// when it is set with `tell`, so that a clock running during playback does not flood them.
class TimeReadout : public QAbstractButton {
    Q_OBJECT
public:
    TimeReadout(const QString& title, Qt::Alignment alignment, QWidget* parent = nullptr);
    // `time` as shown, `heard` as a screen reader speaks it.
    void setTime(const QString& time, const QString& heard, bool tell);
    const QString& time() const { return time_; }
    // "<title> <heard time>", what screen readers hear.
    QString spoken() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString time_;
    QString heard_;
    // What screen readers were last told.
    QString told_;
    Qt::Alignment alignment_;
};

// The glass pane behind the play group.
class GlassGroup : public QWidget {
    Q_OBJECT
public:
    explicit GlassGroup(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The coach strip: at most `limit` suggestions, each with its fix button, dots between them.
class CoachStrip : public QWidget {
    Q_OBJECT
public:
    CoachStrip(std::shared_ptr<editor::EditorModel> editor, std::size_t limit, QWidget* parent = nullptr);
    // Rebuilds the row when the tips changed.
    void refresh();
    const std::vector<CoachTip>& tips() const { return tips_; }

private:
    std::shared_ptr<editor::EditorModel> editor_;
    std::size_t limit_;
    std::vector<CoachTip> tips_;
    bool built_ = false;
};

} // namespace qc::editorui
