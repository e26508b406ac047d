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
        // The bar downloads nothing: a missing model is fetched on the Speech page of Settings
        // (its message says so) or, for English, comes with a system package. The button only
        // looks for the model again, so it says that rather than offering a download.
        view.kind = RecSlotView::Kind::failed;
        view.text = "Check Again";
        view.toolTip = "The " + languageName(failed->language) + " speech model isn't installed: " + failed->message
            + " Once it's in, click to check again. Turning off Follow my voice lets you record now.";
        view.accessibleName = "Check again for the speech model";
    }
    return view;
}

std::optional<QString> teleprompterHold(bool teleprompterOn, const VoiceModelState& model)
{
    if (!teleprompterOn)
        return std::nullopt;
    if (std::holds_alternative<VoiceModelDownloading>(model))
        return "Voice follow's speech model is still downloading: recording can start once it's in (or turn off "
               "Follow my voice).";
    if (const auto* failed = std::get_if<VoiceModelFailed>(&model))
        return "Voice follow's speech model isn't installed: " + failed->message
            + " Once it's in, click Check Again, or turn off Follow my voice to record now.";
    return std::nullopt;
}

} // namespace qc::bar
