#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

class PathOverlay;
class TextPickOverlay;
class PlayerView;

// The preview of the edited recording: the player's picture on black in a rounded frame, scaled
// and shifted by the path view's zoom and pan while the pointer path is edited (with the path
// overlay over it), a click that plays or pauses outside path editing, and the status pill at
// the bottom while the editor has something to say.
class PreviewArea : public QWidget {
    Q_OBJECT
public:
    PreviewArea(std::shared_ptr<editor::EditorModel> editor, PlayerView* view, QWidget* parent = nullptr);
    ~PreviewArea() override;

    PlayerView* playerView() const { return view_; }
    QLabel* statusPill() const { return pill_; }
    // What a click does: plays or pauses, outside path editing and word picking.
    void playOrPause();
    // Where the player's picture lies in this widget for a path-view zoom and pan.
    static QRect pictureFrame(QSize area, double zoom, std::pair<double, double> pan);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();
    void showStatus();
    QString announced_; // the status sentence screen readers were last told
    void followPathMode();
    void followTextPickMode();

    std::shared_ptr<editor::EditorModel> editor_;
    QWidget* stage_;
    PlayerView* view_;
    PathOverlay* overlay_ = nullptr;
    TextPickOverlay* textPick_ = nullptr;
    QLabel* pill_;
};

} // namespace qc::editorui
