/*
 * Builds the audio side panel out of sections whose rows are bound to the editor model. Controls
 * read the model through small closures, and write by copying the whole AudioSettings, changing
 * one field and handing the copy back with setAudio. Some rows read playedAudio, the settings as
 * they are played, while their writes still go to the edit's own settings. Which rows show, and
 * the texts that follow the model, are worked out again on each refresh of the column that holds
 * them. The closures keep a raw model pointer, so the model has to outlive the widgets.
 */
#include "editorui/panels/AudioPanel.h"

#include "editorui/panels/PanelParts.h"
#include "editorui/panels/ValueTexts.h"
#include "media/sounds/SoundLibrary.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>

#include <algorithm>

namespace qc::editorui {

using editor::EditorModel;

namespace {

template <class T>
Binding<T> audioField(EditorModel* m, T AudioSettings::*field)
{
    return fieldOf(m, &EditorModel::audio, &EditorModel::setAudio, field);
}

// A switch that shows the field as played and writes the edit's settings.
Binding<bool> playedToggle(EditorModel* m, bool AudioSettings::*field)
{
    return {[m, field] { return m->playedAudio().*field; },
            [m, field](const bool& on) {
                // The copy starts from the edit's settings and not from the played ones, so a
                // write changes this one field and doesn't carry other played values into the
                // edit.
                AudioSettings a = m->audio();
                a.*field = on;
                m->setAudio(std::move(a));
            }};
}

// A track without a list of audio tracks counts as one with none, so hasTrack answers false and
// the "No audio" note shows.
std::vector<std::string> trackNames(const EditorModel& m) { return m.track().audioTracks.value_or(std::vector<std::string>{}); }

bool hasTrack(const EditorModel& m, const char* name)
{
    // The list is returned by value, so it is held in a local: begin and end must come from the
    // same vector.
    const auto names = trackNames(m);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only a recording of a still picture has highlights, and so highlight swipes.
QWidget* recordedSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    rows->add(noteLabel(QStringLiteral("No audio was recorded.")), [m] { return trackNames(*m).empty(); });
    rows->add(new SliderRow(QStringLiteral("System audio"), audioField(m, &AudioSettings::systemVolume), 0, 1.5, std::nullopt,
                            percentText, 1.0),
              [m] { return hasTrack(*m, "system"); });
    // The voice slider's title says which voice it sets.
    rows->addRemade(
        [m] { return m->playedExternalAudio() ? QStringLiteral("external") : QStringLiteral("mic"); },
        [m] {
            // Both titles set micVolume, so the level carries over when the voice changes between
            // microphone and external file. The key above changes only with that switch, and so
            // dragging the slider doesn't remake the row under the pointer.
            return new SliderRow(m->playedExternalAudio() ? QStringLiteral("Voice (external)") : QStringLiteral("Microphone"),
                                 audioField(m, &AudioSettings::micVolume), 0, 1.5, std::nullopt, percentText, 1.0);
        },
        [m] { return hasTrack(*m, "mic") || m->playedExternalAudio().has_value(); });
    // Serves as both the key and the title, so the row is remade exactly when its wording changes.
    // With a mic track, turning continuousVoice on switches to the "system audio" wording; without
    // a mic track the shorter title stays either way.
    auto muteTitle = [m] {
        return m->audio().continuousVoice && hasTrack(*m, "mic") ? QStringLiteral("Mute system audio during sped-up typing")
                                                                 : QStringLiteral("Mute during sped-up typing");
    };
    rows->addRemade(muteTitle,
                    [m, muteTitle] {
                        return new ToggleRow(muteTitle(), std::nullopt, audioField(m, &AudioSettings::muteDuringTypingSpeedUp));
                    },
                    [m] { return !trackNames(*m).empty(); });
    // The setting covers both voice and webcam, so having either one is enough to offer it.
    rows->add(continuousVoiceRow(m), [m] { return hasTrack(*m, "mic") || m->cameraFootage().has_value(); });
    return section(QStringLiteral("Recorded audio"), std::nullopt, rows);
}

QWidget* externalSection(EditorModel* m, AudioFileChooser choose)
{
    auto* rows = new BoundColumn(10);
    // Looks at whether a file is attached, not at whether it is in use. Switching the external
    // audio off therefore leaves its rows in place, and it can be switched on again.
    auto attached = [m] { return m->audio().external.has_value(); };
    // The window is looked up at the click, because this column has no parent yet while the
    // section is being built. A cancelled choice returns nothing and leaves the model alone. Add
    // and Replace share this closure.
    auto chooseFile = [m, choose, rows] {
        if (auto file = choose(rows->window())) m->importExternalAudio(*file);
    };
    auto* add = panelButton(QStringLiteral("Add Audio File\u2026"));
    QObject::connect(add, &QAbstractButton::clicked, add, chooseFile);
    rows->add(add, [attached] { return !attached(); });

    // The row is built even when no file is attached, so both directions check for one: reading
    // then gives off, and writing changes no field.
    rows->add(new ToggleRow(QStringLiteral("Use external audio"), std::nullopt,
                            Binding<bool>{[m] { return m->audio().external && m->audio().external->enabled; },
                                          [m](const bool& on) {
                                              AudioSettings a = m->audio();
                                              if (a.external) a.external->enabled = on;
                                              m->setAudio(std::move(a));
                                          }}),
              attached);
    QLabel* status = noteLabel({});
    rows->add(status, attached, [m, status] {
        if (m->audio().external) status->setText(externalAudioStatus(*m->audio().external, m->isSyncingAudio()));
    });
    // Reads 0 while no file is attached, as the row exists then too, only hidden.
    rows->add(new SliderRow(QStringLiteral("Fine-tune"),
                            Binding<double>{[m] { return m->audio().external ? m->audio().external->nudge : 0.0; },
                                            [m](const double& nudge) {
                                                AudioSettings a = m->audio();
                                                if (a.external) a.external->nudge = nudge;
                                                m->setAudio(std::move(a));
                                            }},
                            -0.25, 0.25, 0.001, nudgeText, 0),
              attached);

    auto* buttons = new QWidget;
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* sync = panelButton(QStringLiteral("Sync Again"));
    QObject::connect(sync, &QAbstractButton::clicked, sync, [m] { m->syncExternalAudio(); });
    auto* replace = panelButton(QStringLiteral("Replace\u2026"));
    QObject::connect(replace, &QAbstractButton::clicked, replace, chooseFile);
    auto* remove = panelButton(QStringLiteral("Remove"));
    // The problem text is shown by its own condition and not by `attached`, so it is cleared here
    // too; otherwise a message about the removed file could stay on screen.
    QObject::connect(remove, &QAbstractButton::clicked, remove, [m] {
        AudioSettings a = m->audio();
        a.external.reset();
        m->setAudio(std::move(a));
        m->setExternalAudioProblem(std::nullopt);
    });
    line->addWidget(sync);
    line->addWidget(replace);
    line->addWidget(remove);
    // The button is disabled while a sync runs, so a second one can't be started from here.
    rows->add(buttons, attached, [m, sync] {
        sync->setLabel(ButtonLabel(m->isSyncingAudio() ? QStringLiteral("Syncing\u2026") : QStringLiteral("Sync Again")));
        sync->setEnabled(!m->isSyncingAudio());
    });

    // Orange, as the desktop's warnings are.
    QLabel* problem = plainLabel({}, kitFont(11.5), QColor(255, 159, 10));
    problem->setWordWrap(true);
    // Not tied to `attached`, so a problem can also be shown when no file is attached.
    rows->add(problem, [m] { return m->externalAudioProblem().has_value(); },
              [m, problem] { problem->setText(QString::fromStdString(m->externalAudioProblem().value_or(""))); });
    return section(QStringLiteral("External audio"),
                   QStringLiteral("A voice recorded on another device replaces the microphone, lined up by its waveform."),
                   rows);
}

QWidget* effectsSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    auto* keys = new ToggleRow(QStringLiteral("Keystroke sounds"),
                               QStringLiteral("Backspaces only sound when kept: turn off Remove typos on a typing section."),
                               playedToggle(m, &AudioSettings::keySounds));
    // The switch stays visible but can't be used when the track has no key data to place sounds
    // by.
    rows->add(keys, {}, [m, keys] { keys->setEnabled(m->track().keys.has_value()); });
    // Read once while the section is built, so the description below is fixed for the life of this
    // row.
    const bool hasReleases = m->track().releases.has_value();
    rows->add(new ToggleRow(QStringLiteral("Mouse click sounds"),
                            hasReleases ? std::nullopt
                                        : std::optional(QStringLiteral(
                                              "This recording only has presses; new recordings also play a release sound.")),
                            playedToggle(m, &AudioSettings::clickSounds)));
    rows->add(new ToggleRow(QStringLiteral("Highlight sound"),
                            QStringLiteral("A soft marker swipe while each highlight is dragged, as long as the drag."),
                            playedToggle(m, &AudioSettings::highlightSounds)),
              [m] { return isImageRecording(*m); });
    return section(QStringLiteral("Sound effects"), QStringLiteral("Sounds added in the edit, laid out on the final video."),
                   rows);
}

QWidget* styleSection(EditorModel* m)
{
    auto* rows = new BoundColumn(10);
    using S = SoundEffects::Style;
    rows->add(ChoiceTiles::make<S>(audioField(m, &AudioSettings::soundStyle),
                                   {{S::recorded, "Recorded", "waveform"}, {S::synthetic, "Synthetic", "sparkles"}}, 4));
    rows->add(new SliderRow(QStringLiteral("Effects volume"), audioField(m, &AudioSettings::effectsVolume), 0, 1, std::nullopt,
                            percentText, 0.6));
    // The sentence about the recorded style comes from the sound library and is read once here;
    // the synthetic half is fixed text.
    const QString recorded = QString::fromStdString(media::SoundLibrary::shared().recordedStyleSentence());
    return section(QStringLiteral("Keyboard and mouse style"), recorded + QStringLiteral(" Synthetic: crisper, more animated."),
                   rows);
}

} // namespace

std::optional<std::filesystem::path> chooseAudioFile(QWidget* parent)
{
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Choose the audio recorded during this take"), QString(),
        QStringLiteral("Audio and video files (*.m4a *.mp3 *.wav *.aif *.aiff *.caf *.flac *.ogg *.opus *.aac *.mov *.mp4 "
                       "*.m4v *.mkv *.webm)"));
    // A cancelled dialog gives an empty name, which becomes "no file" so that callers don't
    // mistake it for a path.
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

QWidget* continuousVoiceRow(EditorModel* m)
{
    // The row is returned without a parent; the caller has to add it to a column or layout, which
    // then owns it. It writes the same field that the wording of the mute row depends on.
    return new ToggleRow(QStringLiteral("Keep voice and webcam continuous"),
                         QStringLiteral("They play on at normal speed through the section, then catch up with one cut at a "
                                        "pause, instead of jump-cutting at every keystroke."),
                         audioField(m, &AudioSettings::continuousVoice));
}

QWidget* makeAudioPanel(std::shared_ptr<EditorModel> editor, PanelLinks* links, QWidget* parent, AudioFileChooser choose)
{
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    body->add(recordedSection(m));
    body->add(externalSection(m, std::move(choose)));
    body->add(effectsSection(m));
    // The style section follows the played key and click sounds only: with both off it is hidden,
    // even if highlight sounds are on.
    body->add(styleSection(m), [m] { return m->playedAudio().keySounds || m->playedAudio().clickSounds; });
    if (links) {
        auto* rows = new BoundColumn(10);
        auto* customize = panelButton(QStringLiteral("Customize Sounds\u2026"));
        // The pointer is kept for later clicks, so `links` must live as long as the panel.
        QObject::connect(customize, &QAbstractButton::clicked, customize, [links] { links->openSettings(); });
        rows->add(customize);
        body->add(section(QStringLiteral("Custom sounds"), QStringLiteral("Replace any built-in sound with your own files."),
                          rows));
    }
    // Adding a row to a column settles its visibility but doesn't run its refresh callback. This
    // first pass fills in what only those callbacks set, such as the sync status and whether the
    // keystroke switch is enabled.
    body->refresh();
    return body;
}

} // namespace qc::editorui
