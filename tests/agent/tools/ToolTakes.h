#pragma once

#include "fixtures/FixturePackage.h"

#include <filesystem>
#include <string>

namespace qc::test {

// A 4 s fixture take at 10 pictures a second named `name`; with `cut`, its edits cut the
// second 1...2, leaving 3 s of edited video. Without, it was never opened in the editor.
inline Result<RecordingProject, std::string> makeToolTake(const std::filesystem::path& parent, const std::string& name,
                                                          int width, int height, bool cut)
{
    fixtures::FixtureSpec spec;
    spec.width = width;
    spec.height = height;
    spec.fps = 10;
    spec.name = name;
    if (cut)
        spec.editsText =
            R"({"cuts": [{"id": "6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B", "start": 1, "end": 2, "transition": "hard"}]})";
    return fixtures::makeFixturePackage(parent, spec);
}

} // namespace qc::test
