#pragma once

#include "speech/models/ModelWatchers.h"
#include "speech/models/SpeechModel.h"

#include <QWidget>

#include <map>
#include <set>
#include <vector>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace qc {
class ProgressBar;
}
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
// store's changes while the page is shown: a running download's bar and percent move in place
// (screen readers hear them in tenths), a row is made again when its state changes, and the end
// of a download is announced once, with the row's new line. Main thread.
class SpeechPage : public QWidget, private speech::SpeechModelsObserver {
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
    void announceEnds();
    void followProgress();

    // What a running download's row shows that moves with it.
    struct Running {
        ProgressBar* bar = nullptr;
        QLabel* detail = nullptr;
        QWidget* box = nullptr;
    };

    speech::SpeechModels& models_;
    QVBoxLayout* card_;
    QWidget* cardBox_;
    QString shown_; // the rows' states when they were made, so a download's progress remakes nothing
    std::map<speech::SpeechModel, Running> running_;
    std::set<speech::SpeechModel> downloading_; // the downloads running at the last look
    std::set<speech::SpeechModel> stopped_;     // the downloads the page's own Cancel stopped
    speech::SpeechModelsSubscription subscription_;
};

} // namespace qc::settingsui
