#include "platform/audioinputs/AudioInputs.h"

#include <pulse/pulseaudio.h>

#include <chrono>

namespace qc::audio {
namespace {

struct Query {
    AudioInputList result;
    int pending = 0;
    bool failed = false;
};

void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* query = static_cast<Query*>(data);
    if (eol != 0) {
        --query->pending;
        return;
    }
    if (info == nullptr || info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    query->result.inputs.push_back({info->name ? info->name : "", info->description ? info->description : ""});
}

void serverInfo(pa_context*, const pa_server_info* info, void* data)
{
    auto* query = static_cast<Query*>(data);
    if (info != nullptr && info->default_source_name != nullptr)
        query->result.defaultName = std::string(info->default_source_name);
    --query->pending;
}

} // namespace

AudioInputList listAudioInputs()
{
    Query query;
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr)
        return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Quellcast");
    if (context == nullptr || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (context != nullptr)
            pa_context_unref(context);
        pa_mainloop_free(loop);
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool asked = false;
    while (std::chrono::steady_clock::now() < deadline) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
            query.failed = true;
            break;
        }
        if (state == PA_CONTEXT_READY && !asked) {
            asked = true;
            query.pending = 2;
            pa_operation_unref(pa_context_get_source_info_list(context, &sourceInfo, &query));
            pa_operation_unref(pa_context_get_server_info(context, &serverInfo, &query));
        }
        if (asked && query.pending == 0)
            break;
        // Wait at most 50 ms for the server, so the deadline is kept.
        pa_mainloop_prepare(loop, 50'000);
        pa_mainloop_poll(loop);
        pa_mainloop_dispatch(loop);
    }
    const bool complete = asked && query.pending == 0 && !query.failed;
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return complete ? query.result : AudioInputList{};
}

} // namespace qc::audio
