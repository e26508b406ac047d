/*
 * Adapts the teleprompter model to the interface the capture bar uses. It keeps no settings of its
 * own: getters and setters go straight to the model, and the model's change signal is passed on,
 * so the bar learns of changes made elsewhere too. Only the language and the speech model's state
 * are translated, because the two sides have separate types for them.
 */
#include "shell/app/BarTeleprompter.h"

#include "teleprompter/model/TeleprompterModel.h"

namespace qc::shell {

namespace {

// Anything other than French becomes English, here and in toBar, so a third language would need
// both functions extended.
teleprompter::PrompterLanguage toModel(bar::PrompterLanguage language)
{
    return language == bar::PrompterLanguage::french ? teleprompter::PrompterLanguage::french
                                                     : teleprompter::PrompterLanguage::english;
}

bar::PrompterLanguage toBar(teleprompter::PrompterLanguage language)
{
    return language == teleprompter::PrompterLanguage::french ? bar::PrompterLanguage::french
                                                              : bar::PrompterLanguage::english;
}

} // namespace

BarTeleprompter::BarTeleprompter(teleprompter::TeleprompterModel& model) : model_(model)
{
    // The model is held by reference and must outlive this object; the connection itself ends when
    // either object is destroyed.
    connect(&model, &teleprompter::TeleprompterModel::settingsChanged, this, &bar::Teleprompter::changed);
}

bool BarTeleprompter::enabled() const { return model_.enabled(); }
void BarTeleprompter::setEnabled(bool on) { model_.setEnabled(on); }
QString BarTeleprompter::script() const { return model_.script(); }
void BarTeleprompter::setScript(const QString& script) { model_.setScript(script); }
double BarTeleprompter::fontSize() const { return model_.fontSize(); }
void BarTeleprompter::setFontSize(double points) { model_.setFontSize(points); }
bool BarTeleprompter::followVoice() const { return model_.followVoice(); }
void BarTeleprompter::setFollowVoice(bool on) { model_.setFollowVoice(on); }
bar::PrompterLanguage BarTeleprompter::language() const { return toBar(model_.language()); }
void BarTeleprompter::setLanguage(bar::PrompterLanguage language) { model_.setLanguage(toModel(language)); }
double BarTeleprompter::speed() const { return model_.speed(); }
void BarTeleprompter::setSpeed(double pointsPerSecond) { model_.setSpeed(pointsPerSecond); }
void BarTeleprompter::prepareVoiceModel() { model_.prepareVoiceModel(); }

// Copies the state into the bar's own types, so the result doesn't depend on the model's variant
// changing later. A download at progress 0.4 for French arrives as French and 0.4.
bar::VoiceModelState BarTeleprompter::voiceModel() const
{
    const auto& state = model_.voiceModel();
    if (const auto* downloading = std::get_if<teleprompter::VoiceModelDownloading>(&state))
        return bar::VoiceModelDownloading{toBar(downloading->language), downloading->progress};
    if (const auto* failed = std::get_if<teleprompter::VoiceModelFailed>(&state))
        return bar::VoiceModelFailed{toBar(failed->language), failed->message};
    // Every state other than downloading or failed is shown as ready.
    return bar::VoiceModelReady{};
}

} // namespace qc::shell
