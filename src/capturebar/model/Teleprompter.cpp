/*
 * Works out the teleprompter button's next state and the words and permissions that go with it,
 * from arguments alone; storing the result is left to the caller.
 */
#include "capturebar/model/Teleprompter.h"

namespace qc::bar {

PrompterButtonState afterClick(PrompterButtonState state)
{
    state.enabled = !state.enabled;
    // Copies the value just flipped, so the order matters. With the teleprompter off and the
    // popover opened by a right-click, a click turns it on and leaves the popover open.
    state.editing = state.enabled;
    return state;
}

PrompterButtonState afterRightClick(PrompterButtonState state)
{
    state.editing = true;
    return state;
}

bool enabledAfterScriptEdit(bool enabled, const QString& script)
{
    return enabled || !script.isEmpty();
}

std::vector<RecordingPermission> voicePermissions(PrompterLanguage language)
{
    if (language == PrompterLanguage::english)
        return {RecordingPermission::microphone, RecordingPermission::speech};
    return {RecordingPermission::microphone};
}

QString prompterHelp(bool enabled)
{
    return QString("Teleprompter: ") + (enabled ? "on" : "off") + " (right-click for the script)";
}

QString prompterHint(bool followVoice)
{
    if (followVoice)
        return QString::fromUtf8("While recording: Ctrl+Alt+P pause / resume \u00b7 Ctrl+Alt+[ ] line back / forward "
                                 "\u00b7 Ctrl+Alt+0 start");
    return QString::fromUtf8("While recording: Ctrl+Alt+P play / pause \u00b7 Ctrl+Alt+[ ] line back / forward "
                             "\u00b7 Ctrl+Alt+, . slower / faster \u00b7 Ctrl+Alt+0 start");
}

} // namespace qc::bar
