#pragma once

#include "speech/models/SpeechModel.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QTimer;
class QVBoxLayout;

namespace qc::speech {
class SpeechModels;
}

namespace qc::settingsui {

// The second line of a model's row: its failure, its download progress, where it stands.
QString speechModelDetail(const speech::SpeechModel& model, const speech::SpeechModels& models);
// "475 MB", "574 MB", "600 MB" for the French word timing, "180 MB" for another language's.
QString speechModelSize(const speech::SpeechModel& model);

// The "Speech" page: which recogniser makes transcripts, and the downloadable speech models
// with their state and the button that downloads, cancels or removes each. The store is read
// afresh a few times a second while the page is shown, which is how progress arrives. Main
// thread.
class SpeechPage : public QWidget {
public:
    explicit SpeechPage(speech::SpeechModels& models, QWidget* parent = nullptr);

    // Parakeet, Whisper, word timing for English and for French.
    static std::vector<speech::SpeechModel> rows();
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* row(const speech::SpeechModel& model);

    speech::SpeechModels& models_;
    QVBoxLayout* card_;
    QWidget* cardBox_;
    QTimer* poll_;
    QString shown_; // what the rows showed last, so an unchanged store redraws nothing
};

} // namespace qc::settingsui
