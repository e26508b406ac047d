/*
 * Builds a preview item from an edit snapshot on a worker and hands it over through `done`. The
 * last finished item lends its playback to the next build when their keys match. Each build has
 * its own cancel flag, which the next request sets and which both the worker and the hand-over
 * read.
 */
#include "editor/preview/MediaPreviewBuilder.h"

#include "base/log/Log.h"
#include "base/jobs/BackgroundJobs.h"
#include "media/playback/PlaybackBuilder.h"

namespace qc::editor {
namespace {

struct Built {
    std::shared_ptr<const PreviewItem> item;
    std::optional<std::string> error;
    bool cancelled = false;
};

} // namespace

MediaPreviewBuilder::MediaPreviewBuilder(std::shared_ptr<const render::ImageOps> ops) : ops_(std::move(ops)) {}

void MediaPreviewBuilder::build(media::EditSnapshot snapshot, double, std::function<void(PreviewResult)> done)
{
    // Set the older build's flag before `running_` is replaced, since the builder keeps no other
    // link to it.
    if (running_)
        running_->store(true);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    running_ = cancel;
    inBackground(nullptr, "preview rebuild",
        [snapshot = std::move(snapshot), ops = ops_, last = last_, cancel]() mutable -> Built {
            media::PlaybackBuilder builder(std::move(snapshot), ops);
            auto item = std::make_shared<PreviewItem>();
            item->key = builder.itemKey();
            // `last` was copied at the time of the request, so the worker never touches `last_`,
            // which the hand-over writes.
            if (last && last->key == item->key) {
                item->playback = last->playback;
            } else {
                auto playback = builder.makePlayback(cancel.get());
                if (!playback)
                    return {nullptr, playback.error().message, cancel->load()};
                item->playback = std::make_shared<const media::Playback>(std::move(*playback));
            }
            if (cancel->load())
                return {nullptr, std::nullopt, true};
            auto renderer = builder.makeRenderer(*item->playback, true);
            if (!renderer)
                return {nullptr, renderer.error().message, false};
            item->renderer = std::move(*renderer);
            item->mix = builder.makeAudioMix(item->playback->audioTracks, item->playback->map);
            return {std::move(item), std::nullopt, false};
        },
        [weak = weak_from_this(), cancel, done = std::move(done)](Built built) {
            auto self = weak.lock();
            // A new request can arrive after the worker's last check, so the flag is read again
            // here. A superseded build ends without calling `done`, even when it failed.
            if (!self || built.cancelled || cancel->load())
                return;
            if (built.error) {
                Log::write("rebuild failed: " + *built.error);
                done(PreviewResult{built.error, nullptr});
                return;
            }
            // Reached on success only: a failed build leaves the earlier item's playback available
            // for reuse.
            self->last_ = built.item;
            done(PreviewResult{std::nullopt, built.item});
        });
}

} // namespace qc::editor
