#pragma once

#include "media/audio/VoiceCut.h"
#include "model/captions/CaptionTrack.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "model/screentext/HighlightScript.h"
#include "model/screentext/ImageText.h"

#include <memory>
#include <optional>

namespace qc::media {

// A copy of everything the picture and the sound are built from, taken by the editor model
// when it asks for a preview build or an export (or by the agent server, which has no
// window). The builders read only this, so they may run on any thread while editing goes on.
struct EditSnapshot {
    RecordingProject project;
    EditDocument edits;
    // The pointer record as loaded from "cursor.cast"; never null. An hour's record is tens of
    // megabytes and no build changes it, so every snapshot of one editing session shares the one
    // record (and builders that keep work made from it recognise it by its address).
    std::shared_ptr<const CursorTrack> track = std::make_shared<const CursorTrack>();
    // The voice's loudness, once measured (absent until then, or without a "mic" track).
    std::optional<VoiceEnvelope> voiceEnvelope;
    // The sound library's change counter: new sounds make a new item.
    int soundsVersion = 0;
    // Where the face finder saw the speaker across the webcam picture as recorded (0 left,
    // 1 right); absent when it found none or has not looked yet.
    std::optional<double> faceX;
    // The words of the corrected transcript the subtitles are made of; absent without a
    // transcript (or while subtitles are off, when nobody needs it).
    std::optional<CaptionSource> captions;
    // A still picture whose words are known: its screen text and the highlight performance that
    // `track` plays (on the performance's clock, not the movie's). Absent for a screen recording.
    std::optional<ImageText> imageText;
    std::optional<HighlightScript> script;
};

} // namespace qc::media
