/*
 * Makes a throwaway connection to the sound server and drives its loop by hand on the calling
 * thread until the connection is ready or has failed, keeping nothing once the answer is known.
 */
#include "platform/audio/SoundServer.h"

#include <pulse/pulseaudio.h>

namespace qc::audio {

bool soundServerAnswers()
{
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Quellcast");
    bool answers = false;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                answers = true;
                break;
            }
            // The states on the way to ready count as good, so a refused or ended connection
            // leaves here with false.
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            // Blocks until the connection moves on; the library gives up on a silent server.
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
                break;
        }
        pa_context_disconnect(context);
    }
    if (context)
        pa_context_unref(context);
    pa_mainloop_free(loop);
    return answers;
}

} // namespace qc::audio
