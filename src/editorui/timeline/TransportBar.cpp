/*
 * Builds the row of controls above the lanes and keeps it in step with the editor. Clicks go to
 * the editor or to the shared timeline state, and refresh() reads the results back into the
 * widgets, so it has to run after a change that shows here. The same refresh notices when playing
 * starts or stops and has it announced once. The bar holds the state by reference and its handlers
 * use it, so the state must outlive the bar.
 */
#include "editorui/timeline/TransportBar.h"

#include "editor/model/EditorModel.h"
#include "editor/preview/Waveforms.h"
#include "editorui/timeline/TimelineState.h"
#include "editorui/timeline/TransportParts.h"
#include "ui-kit/access/Announcement.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FirstThatFits.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace qc::editorui {

namespace {

// The button shows an icon and no text, so the name is also set as its accessible name; otherwise
// a screen reader would have no words for it.
StyledButton* toolButton(const QString& icon, const QString& name, const QString& help, QWidget* parent)
{
    auto* button = new StyledButton(ButtonLabel({}, icon, name), std::make_shared<LaneToolStyle>(false, Qt::white), parent);
    button->setToolTip(help);
    button->setAccessibleName(name);
    return button;
}

} // namespace

TransportBar::TransportBar(TimelineState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    auto& editor = state_.editor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);

    auto* group = new GlassGroup(this);
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(4, 4, 4, 4);
    groupRow->setSpacing(6);
    auto* play = new PlayButton(group);
    play_ = play;
    connect(play, &QAbstractButton::clicked, this, [this] { state_.editor().togglePlay(); });
    groupRow->addWidget(play);
    auto* start = toolButton(QStringLiteral("backward.end.fill"), tr("Go to start"), tr("Go to the start"), group);
    connect(start, &QAbstractButton::clicked, this, [this] { state_.editor().seekToOutput(0); });
    groupRow->addWidget(start);
    auto* end = toolButton(QStringLiteral("forward.end.fill"), tr("Go to end"), tr("Go to the end"), group);
    // The length is worked out at the click, not when the button is made, so it follows later
    // edits.
    connect(end, &QAbstractButton::clicked, this, [this] { state_.editor().seekToOutput(editedLength()); });
    groupRow->addWidget(end);
    auto* readouts = new QHBoxLayout;
    readouts->setContentsMargins(0, 0, 10, 0);
    readouts->setSpacing(4);
    playhead_ = new TimeReadout(tr("Playhead"), Qt::AlignRight, group);
    length_ = new TimeReadout(tr("Length"), Qt::AlignLeft, group);
    length_->setToolTip(tr("Length of the edited video. Click to switch between timecode and seconds."));
    // Both readouts switch the one shared style, so they cannot end up in different formats.
    for (auto* readout : {playhead_, length_})
        connect(readout, &QAbstractButton::clicked, this, [this] { state_.toggleTimecodeStyle(); });
    auto* slash = new QLabel(QStringLiteral("/"), group);
    slash->setFont(QFont(slash->font().family(), 12));
    // The HexArgb form keeps the colour's opacity; the default name() would drop it.
    slash->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::text3().name(QColor::HexArgb)));
    readouts->addWidget(playhead_);
    readouts->addWidget(slash);
    readouts->addWidget(length_);
    groupRow->addLayout(readouts);
    row->addWidget(group);

    audio_ = new QCheckBox(tr("Audio"), this);
    // The waveform symbol between the box and the title, drawn for both pixel densities.
    QIcon waveform;
    const QSize iconSize(14, 14);
    // At density 2 the pixmap is 28 by 28 pixels but still measures 14 by 14 to the painter, so
    // the same drawing call serves both.
    for (int density : {1, 2}) {
        QPixmap pixmap(iconSize * density);
        pixmap.setDevicePixelRatio(density);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paint(painter, QRectF(QPointF(0, 0), QSizeF(iconSize)), QStringLiteral("waveform"), 12, QFont::Normal,
                     Theme::text2());
        painter.end();
        waveform.addPixmap(pixmap);
    }
    audio_->setIcon(waveform);
    audio_->setIconSize(iconSize);
    audio_->setContentsMargins(4, 0, 0, 0);
    audio_->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(Theme::text2().name(QColor::HexArgb)));
    connect(audio_, &QCheckBox::toggled, this, [this](bool on) { state_.setShowAudioLanes(on); });
    row->addWidget(audio_);

    std::vector<QWidget*> candidates;
    // The strips run from the most tips to the fewest, since the first that fits is taken. The
    // empty widget after them takes no room, so even a very narrow row has something that fits.
    for (std::size_t limit : {4u, 2u, 1u}) {
        auto* strip = new CoachStrip(state_.editorPtr(), limit, this);
        strips_.push_back(strip);
        candidates.push_back(strip);
    }
    auto* nothing = new QWidget(this);
    nothing->setFixedSize(0, 0);
    candidates.push_back(nothing);
    coach_ = new FirstThatFits(candidates, Qt::AlignLeft | Qt::AlignVCenter, this);
    coach_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(coach_, 1);

    row->addWidget(new IconView(QStringLiteral("minus.magnifyingglass"), 11, QFont::Normal, Theme::text2(), this));
    // The slider runs over 0...1 of the logarithmic range, whose top moves with the width and
    // length: equal steps are equal zoom ratios.
    slider_ = new Slider(
        0, 1, ControlSize::Mini, Theme::accent(),
        [this] {
            // The position is ln(zoom) / upper. If upper is ln 16, about 2.77, a zoom of 4 gives
            // 1.39 / 2.77 = 0.5. A zoom below 1 counts as 1 and puts the knob at 0.
            const double upper = zoomSliderUpper(state_.duration(), state_.view.timelineWidth);
            return std::clamp(std::log(std::max(state_.view.zoom, 1.0)) / upper, 0.0, 1.0);
        },
        [this](double v) {
            // The reverse of the mapping above: 0.5 with the same upper gives e^1.39 = 4. The
            // anchor is half the width, so the time in the middle of the lanes stays put.
            const double upper = zoomSliderUpper(state_.duration(), state_.view.timelineWidth);
            state_.zoomTo(std::exp(v * upper), state_.view.timelineWidth / 2);
        },
        this);
    slider_->setFixedWidth(110);
    // Each key press multiplies the zoom by the same factor: e^(0.05 × 2.77), about 1.15, in the
    // example above.
    slider_->setKeyStep(0.05);
    slider_->setToolTip(tr("Zoom the timeline (or pinch, or Ctrl+scroll)"));
    slider_->setAccessibleName(tr("Timeline zoom"));
    row->addWidget(slider_);
    row->addWidget(new IconView(QStringLiteral("plus.magnifyingglass"), 11, QFont::Normal, Theme::text2(), this));

    // Ctrl+B cuts the webcam lane wherever the timeline is on screen.
    auto* cutWebcam = new QAction(tr("Cut Webcam"), this);
    cutWebcam->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    cutWebcam->setShortcutContext(Qt::WindowShortcut);
    connect(cutWebcam, &QAction::triggered, this, [this] {
        auto& e = state_.editor();
        // The action stays enabled all the time, so whether there is a camera lane to cut is
        // checked when the shortcut is pressed.
        if (e.hasCamera() && !e.isKeyframeMode())
            e.splitCamera(std::nullopt);
    });
    // A shortcut works only while its action belongs to a widget; being the action's parent is not
    // enough.
    addAction(cutWebcam);

    (void)editor;
    // Must come last: it uses the play button, readouts, checkbox, strips and slider made above.
    refresh();
}

// Stays silent when no assistive tool is active, when nothing has the focus, or when the focus is
// in another window. The timeline is recognised by its class name as a string, so renaming that
// class or its namespace means changing the string too.
void TransportBar::tellPlaying(bool playing, const QString& at)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!QAccessible::isActive() || !focus || focus->window() != window() || focus == play_ ||
        focus->inherits("qc::editorui::EditorTimeline"))
        return;
    announce(this, playing ? tr("Playing.") : tr("Paused at %1.").arg(at));
}

// With a time map the length is that of the output, after the edits; without one it is the
// editor's plain duration.
double TransportBar::editedLength() const
{
    const auto& editor = state_.editor();
    return editor.timeMap() ? editor.timeMap()->outputDuration() : editor.duration();
}

void TransportBar::refresh()
{
    auto& editor = state_.editor();
    static_cast<PlayButton*>(play_)->setPlaying(editor.isPlaying());
    const auto style = state_.timecodeStyle();
    const Timecode timecode = state_.timecode();
    // A screen reader is told the playhead's time once it rests, not as it runs.
    const double at = editor.currentOutputTime();
    const QString heardAt = QString::fromStdString(timecode.spokenPosition(at, style));
    playhead_->setTime(QString::fromStdString(timecode.position(at, style)), heardAt, !editor.isPlaying());
    // refresh() can run many times during playback, so the last state told is compared first and
    // only a change is announced. It begins as false, so a bar opened on a paused editor says
    // nothing.
    if (editor.isPlaying() != toldPlaying_) {
        toldPlaying_ = editor.isPlaying();
        tellPlaying(toldPlaying_, heardAt);
    }
    playhead_->setToolTip(style == Timecode::Style::timecode
                              ? tr("Playhead: minutes, seconds and frames. Click to show seconds.")
                              : tr("Playhead in seconds. Click to show timecode (frames)."));
    // The length does not run along with playback, so it may be told at any time; the readout
    // itself drops repeats.
    length_->setTime(QString::fromStdString(timecode.position(editedLength(), style)),
                     QString::fromStdString(timecode.spokenPosition(editedLength(), style)), true);

    const bool recorded = editor::hasRecordedSound(editor.track(), editor.audio());
    const bool effects = editor::hasEffectSounds(editor.audio());
    // setChecked() emits toggled just as a click does. Without the blocker, a refresh would be
    // taken for the user's choice and passed to setShowAudioLanes().
    const QSignalBlocker block(audio_);
    audio_->setChecked(state_.showAudioLanes());
    // In path mode the box is greyed but keeps showing the stored choice.
    audio_->setEnabled(!editor.isKeyframeMode() && (recorded || effects));
    audio_->setToolTip(recorded || effects ? tr("Show the audio as waveforms under the lanes that make sound")
                                           : tr("This video has no sound"));
    // Strips that are not on show are refreshed too, because their widths depend on their tips and
    // decide which one fits.
    for (auto* strip : strips_)
        strip->refresh();
    slider_->refresh();
}

} // namespace qc::editorui
