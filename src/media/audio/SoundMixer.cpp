/*
 * Sums sound tracks into interleaved output for whatever stretch is asked for. The constructor
 * converts segments to whole sample frames and opens one reader per audible track, sharing the
 * opening of a file between its tracks. mix() then finds the spans that overlap the stretch, reads
 * them into a scratch buffer and adds them at the track's volume for that moment. Failures at
 * either stage go through drop(), which notes the problem and lets the other tracks go on.
 */
#include "media/audio/SoundMixer.h"

#include "base/log/Log.h"
#include "platform/movie/SharedInput.h"

#include <algorithm>
#include <cmath>

namespace qc::media {

struct SoundMixer::Track {
    const SoundTrack* source = nullptr;
    const TrackVolume* volume = nullptr;
    std::unique_ptr<movie::SoundReader> reader;
    // Each segment in whole sample frames: composition start, length and source start.
    struct Span {
        long long first = 0;
        long long count = 0;
        // Can be negative when the file starts later than the recording does.
        long long from = 0;
    };
    std::vector<Span> spans;
};

SoundMixer::SoundMixer(const Composition& composition, const AudioMix& mix, double duration, int sampleRate, int channels,
                       std::shared_ptr<movie::SharedInput> opened)
    : mix_(mix), sampleRate_(sampleRate), channels_(channels),
      total_(static_cast<long long>(std::max(0.0, std::ceil(duration * sampleRate))))
{
    // Each file is opened once: each opening holds the whole file's index.
    std::vector<std::shared_ptr<movie::SharedInput>> inputs;
    // Put in the list first, so inputFor finds it by its path instead of opening that file again.
    if (opened)
        inputs.push_back(std::move(opened));
    auto inputFor = [&](const std::filesystem::path& file) -> Result<std::shared_ptr<movie::SharedInput>, movie::MovieError> {
        for (const auto& input : inputs)
            if (input->file() == file)
                return input;
        auto input = movie::SharedInput::open(file);
        if (!input)
            return fail(input.error());
        inputs.push_back(*input);
        return *input;
    };
    for (const SoundTrack& source : composition.sound) {
        // Looked up in the member copy, not in the parameter, so the pointer stays good for the
        // mixer's lifetime. Null when the mix does not name the track, which then plays at full
        // volume.
        const TrackVolume* volume = mix_.track(source.id);
        if (volume && volume->volume == 0 && volume->ramps.empty())
            continue; // silent throughout: nothing to read
        auto track = std::make_unique<Track>();
        track->source = &source;
        track->volume = volume;
        // At 48000 Hz, a segment with out 1.5, dur 2 and src 10 in a file shifted by 0.25 s
        // becomes first 72000, count 96000, from 468000.
        for (const TrackSegment& segment : source.segments)
            track->spans.push_back({std::llround(segment.out * sampleRate), std::llround(segment.dur * sampleRate),
                                     std::llround((segment.src - source.shift) * sampleRate)});
        auto input = inputFor(source.file);
        if (!input) {
            drop(*track, input.error().message);
            continue;
        }
        auto reader = movie::SoundReader::open(*input, source.stream, sampleRate, channels);
        if (!reader) {
            drop(*track, reader.error().message);
            continue;
        }
        track->reader = std::move(*reader);
        tracks_.push_back(std::move(track));
    }
}

SoundMixer::~SoundMixer() = default;

// Called with or without a reader. A track dropped while mixing stays in the list with a null
// reader, which mix() and decodedFrames() skip. Its decoded count must be added up before the
// reader goes, or the total would shrink.
void SoundMixer::drop(Track& track, const std::string& why)
{
    const std::string& role = track.source->role;
    issues_.push_back(role + " audio: " + why);
    Log::write("recorded " + role + " audio failed: " + why);
    if (track.reader)
        decodedByDropped_ += track.reader->decodedFrames();
    track.reader.reset();
}

long long SoundMixer::decodedFrames() const
{
    long long n = decodedByDropped_;
    for (const auto& track : tracks_)
        if (track->reader)
            n += track->reader->decodedFrames();
    return n;
}

void SoundMixer::mix(long long from, std::size_t frames, float* out)
{
    const int channels = channels_;
    std::fill(out, out + frames * channels, 0.0f);
    // Frames past the mix's length are not mixed and keep the silence filled in above.
    const long long end = std::min(from + static_cast<long long>(frames), total_);
    for (auto& track : tracks_) {
        if (!track->reader)
            continue;
        // Spans lie in composition order; find the first that ends after `from`.
        auto span = std::partition_point(track->spans.begin(), track->spans.end(),
                                          [&](const Track::Span& p) { return p.first + p.count <= from; });
        for (; span != track->spans.end() && span->first < end; ++span) {
            // The part of the span inside the stretch. A span at 100...300 asked for from 250 to
            // 400 gives 250...300, read 150 frames into its source.
            const long long first = std::max({from, span->first, 0LL});
            const long long last = std::min(end, span->first + span->count);
            if (last <= first)
                continue;
            // Source samples before the file's start are silence, as the reader gives them.
            const long long source = span->from + (first - span->first);
            const auto count = static_cast<std::size_t>(last - first);
            scratch_.resize(count * channels);
            // A piece wholly before the file's start adds nothing, so the read is skipped; one
            // that straddles the start is read with a negative position.
            if (source + static_cast<long long>(count) <= 0)
                continue;
            auto read = track->reader->read(source, count, scratch_.data());
            if (!read) {
                // Leaves this track's loop only. What it added earlier in this call stays in the
                // output.
                drop(*track, read.error().message);
                break;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const long long o = first + static_cast<long long>(i);
                // Taken per frame at its composition time, so a fade runs on smoothly however the
                // mix is divided into calls.
                const float gain = track->volume ? track->volume->at(double(o) / sampleRate_) : 1.0f;
                if (gain == 0)
                    continue;
                float* dst = out + static_cast<std::size_t>(o - from) * channels;
                const float* src = scratch_.data() + i * channels;
                for (int c = 0; c < channels; ++c)
                    dst[c] += gain * src[c];
            }
        }
    }
    // Held to the range only after all tracks are summed: 0.8 + 0.8 - 0.5 gives 1, where clamping
    // after each track would give 0.5.
    for (std::size_t i = 0; i < frames * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace qc::media
