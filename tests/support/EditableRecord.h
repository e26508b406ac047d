#pragma once

#include "model/pointer/CursorTrack.h"

#include <memory>

namespace qc::test {

// A pointer record held shared and read-only (a snapshot's, a renderer's inputs'), made editable
// for a test: the holder gets a copy of its own and the reference reaches into it. Good until the
// next call for the same holder.
inline CursorTrack& editable(std::shared_ptr<const CursorTrack>& record)
{
    auto copy = std::make_shared<CursorTrack>(record ? *record : CursorTrack{});
    CursorTrack& edited = *copy;
    record = std::move(copy);
    return edited;
}

} // namespace qc::test
