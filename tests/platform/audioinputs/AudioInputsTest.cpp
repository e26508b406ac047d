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

// An input, the monitor of an output (which the list leaves out) and a name the server has
// never had, or no longer has.
TEST(AudioInputs, TellsWhetherASourceIsThere)
{
    ASSERT_EQ(std::system("pactl load-module module-null-source source_name=gone_mic >/dev/null"), 0);
    EXPECT_EQ(sourceExists("gone_mic"), std::optional<bool>(true));
    EXPECT_EQ(sourceExists("rec_sink.monitor"), std::optional<bool>(true));
    EXPECT_EQ(sourceExists("virtmic"), std::optional<bool>(false));
    std::system("pactl unload-module module-null-source >/dev/null 2>&1");
    EXPECT_EQ(sourceExists("gone_mic"), std::optional<bool>(false));
}

} // namespace
} // namespace qc::audio
