#include "platform/audio/SoundInputChanges.h"

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <map>
#include <string>

namespace qc::audio {

// Everything below runs on the main loop's thread, inside its lock, except the constructor
// and the destructor, which take the lock.
struct SoundInputChanges::State {
    std::function<void(Change)> changed;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool ready = false;
    bool everReady = false;
    // What of each input decides whether it records, by the server's index: its name, its
    // active port and whether that port is available. Its state (recording, idle, suspended) is
    // left out: our own check of the microphone changes it.
    std::map<uint32_t, std::string> inputs;
    std::string defaultInput;

    void connect();
    void connectLater();
};

namespace {

std::string fingerprint(const pa_source_info& info)
{
    std::string print = info.name ? info.name : "";
    if (info.active_port) {
        print += '\n';
        print += info.active_port->name ? info.active_port->name : "";
        print += '\n';
        print += std::to_string(int(info.active_port->available));
    }
    return print;
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* state = static_cast<SoundInputChanges::State*>(data);
    if (eol || !info)
        return;
    const std::string print = fingerprint(*info);
    auto [it, added] = state->inputs.try_emplace(info->index, print);
    if (!added && it->second != print) {
        it->second = print;
        state->changed(SoundInputChanges::Change::inputChanged);
    }
}

void onServer(pa_context*, const pa_server_info* info, void* data)
{
    auto* state = static_cast<SoundInputChanges::State*>(data);
    if (!info)
        return;
    const std::string name = info->default_source_name ? info->default_source_name : "";
    if (name != state->defaultInput) {
        const bool first = state->defaultInput.empty();
        state->defaultInput = name;
        if (!first)
            state->changed(SoundInputChanges::Change::defaultInput);
    }
}

void drop(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

void onEvent(pa_context* context, pa_subscription_event_type_t event, uint32_t index, void* data)
{
    auto* state = static_cast<SoundInputChanges::State*>(data);
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        drop(pa_context_get_server_info(context, onServer, state));
        return;
    }
    if (facility != PA_SUBSCRIPTION_EVENT_SOURCE)
        return;
    if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
        state->inputs.erase(index);
        state->changed(SoundInputChanges::Change::inputRemoved);
    } else if (type == PA_SUBSCRIPTION_EVENT_NEW) {
        state->inputs.erase(index);
        drop(pa_context_get_source_info_by_index(context, index, onSource, state));
        state->changed(SoundInputChanges::Change::inputAdded);
    } else {
        drop(pa_context_get_source_info_by_index(context, index, onSource, state));
    }
}

void reconnect(pa_mainloop_api*, void* data)
{
    static_cast<SoundInputChanges::State*>(data)->connect();
}

void onContextState(pa_context* context, void* data)
{
    auto* state = static_cast<SoundInputChanges::State*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        state->ready = true;
        pa_context_set_subscribe_callback(context, onEvent, state);
        drop(pa_context_subscribe(
            context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr));
        drop(pa_context_get_source_info_list(context, onSource, state));
        drop(pa_context_get_server_info(context, onServer, state));
        // A server that came after we began (or came back) is a change; the first answer is not.
        if (state->everReady)
            state->changed(SoundInputChanges::Change::serverCame);
        state->everReady = true;
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A server that went away is waited for again (not from inside the context's own
        // callback: the next turn of the loop makes a new one). One that refused us is left.
        if (state->ready) {
            state->ready = false;
            state->changed(SoundInputChanges::Change::serverWent);
            pa_mainloop_api_once(pa_threaded_mainloop_get_api(state->loop), reconnect, state);
        }
        break;
    default:
        break;
    }
}

} // namespace

void SoundInputChanges::State::connect()
{
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    inputs.clear();
    defaultInput.clear();
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Quellcast");
    if (!context)
        return;
    pa_context_set_state_callback(context, onContextState, this);
    // With no server yet, the library waits for one to appear (it learns of it from the session
    // bus) instead of failing, so nothing needs to ask again and again.
    pa_context_connect(context, nullptr, pa_context_flags_t(PA_CONTEXT_NOFAIL | PA_CONTEXT_NOAUTOSPAWN), nullptr);
}

SoundInputChanges::SoundInputChanges(std::function<void(Change)> changed) : state_(std::make_unique<State>())
{
    state_->changed = std::move(changed);
    state_->loop = pa_threaded_mainloop_new();
    if (!state_->loop)
        return;
    pa_threaded_mainloop_set_name(state_->loop, "sound notices");
    pa_threaded_mainloop_lock(state_->loop);
    state_->connect();
    pa_threaded_mainloop_unlock(state_->loop);
    if (pa_threaded_mainloop_start(state_->loop) < 0) {
        pa_threaded_mainloop_lock(state_->loop);
        if (state_->context) {
            pa_context_set_state_callback(state_->context, nullptr, nullptr);
            pa_context_unref(state_->context);
            state_->context = nullptr;
        }
        pa_threaded_mainloop_unlock(state_->loop);
        pa_threaded_mainloop_free(state_->loop);
        state_->loop = nullptr;
    }
}

SoundInputChanges::~SoundInputChanges()
{
    if (!state_->loop)
        return;
    pa_threaded_mainloop_lock(state_->loop);
    if (state_->context) {
        pa_context_set_state_callback(state_->context, nullptr, nullptr);
        pa_context_set_subscribe_callback(state_->context, nullptr, nullptr);
        pa_context_disconnect(state_->context);
        pa_context_unref(state_->context);
        state_->context = nullptr;
    }
    pa_threaded_mainloop_unlock(state_->loop);
    pa_threaded_mainloop_stop(state_->loop);
    pa_threaded_mainloop_free(state_->loop);
}

} // namespace qc::audio
