#pragma once

#include <QWidget>

namespace qc {
class Slider;
class StyledButton;
class FirstThatFits;
}

class QAbstractButton;
class QCheckBox;

namespace qc::editorui {

class CoachStrip;
class TimeReadout;
class TimelineState;

// The row above the lanes: play, go to start and end and the two time readouts on glass, the
// "Audio" lanes toggle, the coach strip in the first size that fits, and the zoom slider. It
// keeps no state: everything it shows is read from the editor and the timeline's view state.
class TransportBar : public QWidget {
    Q_OBJECT
public:
    TransportBar(TimelineState& state, QWidget* parent = nullptr);

    // Shows the editor's and the view's current values again.
    void refresh();

    QAbstractButton* playButton() const { return play_; }
    QCheckBox* audioToggle() const { return audio_; }
    TimeReadout* playheadReadout() const { return playhead_; }
    TimeReadout* lengthReadout() const { return length_; }
    Slider* zoomSlider() const { return slider_; }
    FirstThatFits* coach() const { return coach_; }

private:
    double editedLength() const;
    // Tells a screen reader that playing started or stopped, unless the keyboard is where that
    // is heard already: on Play (renamed Pause) or on the timeline (which tells where it stopped).
    void tellPlaying(bool playing, const QString& at);

    TimelineState& state_;
    QAbstractButton* play_;
    TimeReadout* playhead_;
    TimeReadout* length_;
    QCheckBox* audio_;
    FirstThatFits* coach_;
    std::vector<CoachStrip*> strips_;
    Slider* slider_;
    bool toldPlaying_ = false;
};

} // namespace qc::editorui
