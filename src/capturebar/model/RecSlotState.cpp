#include "capturebar/model/RecSlotState.h"

#include <algorithm>
#include <cmath>

namespace qc::bar {

int downloadPercent(double progress)
{
    if (std::isnan(progress))
        return 0;
    return int(std::trunc(std::clamp(progress, 0.0, 1.0) * 100));
}

QString languageName(PrompterLanguage language)
{
    return language == PrompterLanguage::french ? "French" : "English";
}

RecSlotView recSlotView(bool teleprompterOn, const VoiceModelState& model)
{
    RecSlotView view;
    if (!teleprompterOn)
        return view;
    if (const auto* downloading = std::get_if<VoiceModelDownloading>(&model)) {
        view.kind = RecSlotView::Kind::downloading;
        view.percent = downloadPercent(downloading->progress);
        view.text = QString::fromUtf8("Downloading model\u2026 %1%").arg(view.percent);
        view.toolTip = "Downloading the " + languageName(downloading->language)
            + " speech model that Follow my voice needs (about 200 MB, once). Recording can start when it's in.";
        view.accessibleName = QString("Downloading the speech model, %1 percent").arg(view.percent);
    } else if (const auto* failed = std::get_if<VoiceModelFailed>(&model)) {
        view.kind = RecSlotView::Kind::failed;
        view.text = "Download Model";
        view.toolTip = "The " + languageName(failed->language) + " speech model didn't download: " + failed->message
            + " Click to try again. Turning off Follow my voice lets you record now.";
        view.accessibleName = "Download Model";
    }
    return view;
}

} // namespace qc::bar
