// The text carets found in the screen video: wanted when the accessibility carets do not show
// the caret around the key presses (terminals, editors with their own toolkit), read from the
// recording's cache, else searched for once in the background and cached.

#include "editor/model/EditorModel.h"
#include "editor/model/FollowedCarets.h"

#include "base/jobs/BackgroundJobs.h"
#include "base/log/Log.h"
#include "motion/caret/CaretCache.h"
#include "motion/caret/VisualCarets.h"
#include "motion/caretsearch/VisualCaretSearch.h"

#include <algorithm>
#include <exception>

namespace qc::editor {

bool EditorModel::needsVisualCarets() const
{
    return editor::needsVisualCarets(*track_, imageText_.has_value());
}

std::shared_ptr<const CursorTrack> EditorModel::trackWithVisualCarets() const
{
    if (visualCarets_.empty())
        return track_;
    // The video carets are found once per opening and the record changes only with a still
    // picture's performance: the joined record is kept until either changes.
    if (joinedTrack_ && joinedFrom_ == track_)
        return joinedTrack_;
    joinedTrack_ = std::make_shared<const CursorTrack>(withVisualCarets(*track_, visualCarets_));
    joinedFrom_ = track_;
    return joinedTrack_;
}

void EditorModel::findVisualCarets()
{
    if (!needsVisualCarets() || hasVisualCarets_ || searchingCarets_)
        return;
    const auto keyCount = static_cast<std::int64_t>(keys_.size());
    if (auto cached = CaretCache::read(project_.folder, keyCount)) {
        visualCarets_ = std::move(*cached);
        joinedTrack_.reset();
        hasVisualCarets_ = true;
        return;
    }

    VisualCarets::SearchInputs in;
    in.video = project_.screenURL();
    in.keys = keys_;
    in.kinds = keyKinds_;
    in.clicks = track_->clicks;
    if (track_->carets)
        for (const CaretSample& c : *track_->carets)
            if (!c.exact)
                in.fields.push_back(c);
    in.screenWidth = track_->screenWidth;
    in.screenHeight = track_->screenHeight;
    in.screenScale = track_->screenScale.value_or(1);
    if (track_->apps)
        for (const AppSwitch& a : *track_->apps)
            in.appSwitches.push_back(a.t);

    searchingCarets_ = true;
    // A sentence the opening left (damaged edits) matters more than the progress line.
    if (!status_)
        setStatus(std::string(findingCaretsStatus));
    std::weak_ptr<EditorModel> weak = weak_from_this();
    inBackground(
        nullptr, "finding the text cursor in the video",
        [in = std::move(in), folder = project_.folder, keyCount, stop = caretSearchStop_.get_token()] {
            Result<VisualCarets::Found, std::string> found = VisualCarets::Found{};
            try {
                found = VisualCarets::find(in, stop);
            } catch (const std::exception& e) {
                found = fail(std::string("The search failed (") + e.what() + ").");
            }
            if (!found)
                return Result<std::vector<CaretSample>, std::string>(fail(found.error()));
            // Written here, so that a search that ends after the window closed is still kept;
            // a failed or stopped search writes nothing and leaves any earlier cache alone, and
            // so does one that passed over damaged video: its carets serve this opening only.
            if (!found->whole()) {
                Log::write("visual carets: cache not written: part of the video could not be decoded, so the next "
                           "opening searches again");
            } else if (auto stored = CaretCache::store(folder, keyCount, found->carets); !stored) {
                Log::write("visual carets: cache not written: " + stored.error());
            }
            return Result<std::vector<CaretSample>, std::string>(std::move(found->carets));
        },
        [weak](Result<std::vector<CaretSample>, std::string> found) {
            if (auto self = weak.lock())
                self->takeVisualCarets(found);
        });
}

void EditorModel::takeVisualCarets(const Result<std::vector<CaretSample>, std::string>& found)
{
    searchingCarets_ = false;
    const bool showingProgress = status_ && *status_ == findingCaretsStatus;
    if (!found) {
        Log::write("visual carets: search failed: " + found.error());
        if (showingProgress)
            setStatus("Could not look for the text cursor in the video. " + found.error()
                      + " Zooms follow the pointer instead; the search runs again when the recording is next opened.");
        return;
    }
    visualCarets_ = *found;
    joinedTrack_.reset();
    hasVisualCarets_ = true;
    if (showingProgress)
        setStatus(std::nullopt);
    if (!visualCarets_.empty())
        scheduleRebuild(0);
}

} // namespace qc::editor
