#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qc::editor::test {
namespace {

// The program's log goes to a folder of this test binary's own, chosen before anything logs.
class LogHome final : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1); }
    qc::test::TempDir dir;
};

LogHome* const home = static_cast<LogHome*>(::testing::AddGlobalTestEnvironment(new LogHome));

} // namespace
} // namespace qc::editor::test
