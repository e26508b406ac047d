#include "platform/audioinputs/AudioInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qc::audio {
namespace {

TEST(AudioInputs, ListsTheServersInputsButNotTheMonitorsOfItsOutputs)
{
    // The test desktop's sound server has one output (a null sink); give it an input too.
    ASSERT_EQ(std::system("pactl load-module module-null-source source_name=desk_mic >/dev/null"), 0);
    const auto listed = listAudioInputs();
    const bool hasMic = std::any_of(listed.inputs.begin(), listed.inputs.end(),
                                    [](const AudioInput& i) { return i.name == "desk_mic" && !i.description.empty(); });
    EXPECT_TRUE(hasMic);
    for (const auto& input : listed.inputs)
        EXPECT_EQ(input.name.find(".monitor"), std::string::npos) << input.name;
    EXPECT_TRUE(listed.defaultName);
    std::system("pactl unload-module module-null-source >/dev/null 2>&1");
}

} // namespace
} // namespace qc::audio
