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

// Connects to the sound server, lets `ask` start its requests once the connection is ready (it
// returns how many answers to wait for; each callback counts `pending` down), and runs the
// connection until they are all in or a second has passed. True when every answer came.
template <typename Ask>
bool askServer(Query& query, Ask ask)
{
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr)
        return false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Quellcast");
    if (context == nullptr || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (context != nullptr)
            pa_context_unref(context);
        pa_mainloop_free(loop);
        return false;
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
            query.pending = ask(context);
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
    return complete;
}

// The answer to a question about one source: a list of that source alone, or an empty list
// when the server knows no source of that name.
void namedSource(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* query = static_cast<Query*>(data);
    if (eol != 0) {
        --query->pending;
        return;
    }
    if (info != nullptr)
        query->result.inputs.push_back({info->name ? info->name : "", info->description ? info->description : ""});
}

} // namespace

AudioInputList listAudioInputs()
{
    Query query;
    const bool complete = askServer(query, [&](pa_context* context) {
        pa_operation_unref(pa_context_get_source_info_list(context, &sourceInfo, &query));
        pa_operation_unref(pa_context_get_server_info(context, &serverInfo, &query));
        return 2;
    });
    return complete ? query.result : AudioInputList{};
}

std::optional<bool> sourceExists(const std::string& name)
{
    Query query;
    // A name the server doesn't know ends the request with an error, which still counts as
    // its answer (the end of an empty list).
    const bool complete = askServer(query, [&](pa_context* context) {
        pa_operation_unref(pa_context_get_source_info_by_name(context, name.c_str(), &namedSource, &query));
        return 1;
    });
    if (!complete)
        return std::nullopt;
    return !query.result.inputs.empty();
}

} // namespace qc::audio
