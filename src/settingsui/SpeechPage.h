#pragma once

// Qt's header first: moc cannot read the C++20 library's <concepts> (which <compare> below
// pulls in) unless Qt's headers came before it.
#include <QWidget>

#include "speech/models/ModelWatchers.h"
#include "speech/models/SpeechModel.h"

#include <vector>

class QButtonGroup;
class QVBoxLayout;

namespace qc::speech {
class SpeechModels;
}

namespace qc::settingsui {

// The second line of a model's row: its failure, its download progress, where it stands.
QString speechModelDetail(const speech::SpeechModel& model, const speech::SpeechModels& models);
// "669 MB", "574 MB", "600 MB" for the French word timing, "180 MB" for another language's.
QString speechModelSize(const speech::SpeechModel& model);

// The "Speech" page: which recogniser makes transcripts, and the downloadable speech models
// with their state and the button that downloads, cancels or removes each. The rows follow the
// store's changes while the page is shown. Main thread.
class SpeechPage : public QWidget, private speech::SpeechModelsObserver {
    Q_OBJECT
public:
    explicit SpeechPage(speech::SpeechModels& models, QWidget* parent = nullptr);

    // Parakeet, Whisper, word timing for English and for French.
    static std::vector<speech::SpeechModel> rows();
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void speechModelsChanged() override;
    void speechModelInstalled(const speech::SpeechModel&) override {}
    QWidget* row(const speech::SpeechModel& model);

    speech::SpeechModels& models_;
    QVBoxLayout* card_;
    QWidget* cardBox_;
    QString shown_; // what the rows showed last, so an unchanged store redraws nothing
    speech::SpeechModelsSubscription subscription_;
};

} // namespace qc::settingsui
