#pragma once

#include "editorui/player/FrameDisplay.h"

#include <QTimer>
#include <QWidget>

#include <optional>

namespace qc::editorui {

// The picture of the preview: the newest frame the player handed over, scaled to fit and
// centred on black; until the first frame comes, a spinner in the middle says it is being
// made. It takes no input; the editor window's transport drives the player.
class PlayerView : public QWidget, public FrameDisplay {
    Q_OBJECT
public:
    explicit PlayerView(QWidget* parent = nullptr);

    void showFrame(const QImage& frame, double time) override;
    void clearFrame() override;
    QSize frameArea() const override;

    // The output time of the frame shown; none while empty.
    std::optional<double> shownTime() const { return time_; }
    const QImage& shownFrame() const { return frame_; }
    // Whether the spinner shows: no frame has come yet.
    bool awaitsFirstFrame() const { return spinning_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF spinnerBox() const;

    QImage frame_;
    std::optional<double> time_;
    QTimer spinning_;
    int spin_ = 0;
};

} // namespace qc::editorui
