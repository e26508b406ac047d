#pragma once

#include "model/pointer/PointerJournal.h"
#include "platform/files/ReadFile.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace qc::test {

// What a tracker has recorded so far, read back from the journal it appends to as it goes.
class TrackerJournal {
public:
    TrackerJournal()
    {
        auto made = PointerJournal::create(dir_ / std::string(PointerJournal::fileName));
        EXPECT_TRUE(made) << (made ? "" : made.error());
        if (made)
            writer_ = std::move(*made);
    }
    std::shared_ptr<PointerJournal> writer() const { return writer_; }
    TakeRecords records() const
    {
        const auto text = files::readFile(dir_ / std::string(PointerJournal::fileName));
        return text ? PointerJournal::parse(*text).records : TakeRecords{};
    }
    // Runs the event loop until what was recorded so far satisfies `done`, for at most `seconds`
    // (only a hang lasts a minute, however busy the machine).
    bool waitFor(const std::function<bool(const TakeRecords&)>& done, double seconds = 60) const
    {
        return waitUntil([&] { return done(records()); }, seconds);
    }

private:
    TempDir dir_;
    std::shared_ptr<PointerJournal> writer_;
};

} // namespace qc::test
