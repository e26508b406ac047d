/*
 * Drives AgentRowsState against FakeAgents and checks how statuses, failures and working marks
 * change as agent changes run. A change sets its working mark before changeAgent() returns, while
 * its outcome arrives later, so the tests check the mark at once and wait for the rest. Holding a
 * target in the fake keeps its change running for as long as a test needs.
 */
#include "FakeAgents.h"

#include "permissionsui/model/AgentRowsState.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using agent::AgentStatus;
using agent::AgentTarget;
using test::waitUntil;

class AgentRowsStateTest : public ::testing::Test {
protected:
    AgentRowsStateTest()
    {
        // Codex is left unset on purpose: the fake answers notInstalled for it.
        agents.set(AgentTarget::desktop, AgentStatus::available);
        agents.set(AgentTarget::code, AgentStatus::outdated);
        agents.setOutdated({AgentTarget::code});
    }

    test::FakeAgents agents;
    // Declared after agents because the configuration's functions point into that object, which
    // must outlive the state.
    AgentRowsState state{agents.configuration()};
};

TEST_F(AgentRowsStateTest, RefreshReadsEveryTargetAndTheOutdatedOnes)
{
    EXPECT_TRUE(state.agentStatuses().empty()) << "nothing is read before the first refresh";
    bool done = false;
    state.refreshAgents([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Three entries although two were set: the unset target is reported too.
    EXPECT_EQ(state.agentStatuses().size(), 3u);
    EXPECT_EQ(state.agentStatuses().at(AgentTarget::codex), AgentStatus::notInstalled);
    EXPECT_EQ(state.outdated(), std::vector<AgentTarget>{AgentTarget::code});
}

TEST_F(AgentRowsStateTest, AFailedChangeNamesTheTargetAndStillReadsTheStatusesAgain)
{
    agents.failWith(AgentTarget::code, "The claude command failed.");
    state.changeAgent(AgentTarget::code, true);
    EXPECT_EQ(state.agentWorking(), AgentTarget::code);
    ASSERT_TRUE(waitUntil([&] { return !state.agentWorking(); }));
    EXPECT_EQ(state.agentProblem(), "Claude Code: The claude command failed.");
    // The fake fails before it touches the stored status, so the new reading still says outdated.
    EXPECT_EQ(state.agentStatuses().at(AgentTarget::code), AgentStatus::outdated);

    // The next change clears the failure at its start and leaves it clear.
    state.changeAgent(AgentTarget::desktop, true);
    EXPECT_FALSE(state.agentProblem());
    ASSERT_TRUE(waitUntil([&] { return !state.agentWorking(); }));
    EXPECT_FALSE(state.agentProblem());
    EXPECT_EQ(state.agentStatuses().at(AgentTarget::desktop), AgentStatus::added);
}

// Two changes at once: the one that finishes first must not clear the other's working mark.
TEST_F(AgentRowsStateTest, OverlappingChangesEachKeepTheirLineBusyUntilTheyEnd)
{
    // Both targets are held before either change starts. Otherwise the first could end before the
    // second began and nothing would overlap.
    agents.hold(AgentTarget::desktop);
    agents.hold(AgentTarget::code);
    state.changeAgent(AgentTarget::desktop, true);
    state.changeAgent(AgentTarget::code, true);
    EXPECT_EQ(state.agentWorking(), AgentTarget::code) << "the latest change shows";
    EXPECT_TRUE(state.agentWorking(AgentTarget::desktop));

    agents.release(AgentTarget::code);
    ASSERT_TRUE(waitUntil([&] { return !state.agentWorking(AgentTarget::code); }));
    EXPECT_TRUE(state.agentWorking(AgentTarget::desktop)) << "the desktop change is still running";
    // With the later change over, the call without a target falls back to the one still running.
    EXPECT_EQ(state.agentWorking(), AgentTarget::desktop);
    EXPECT_EQ(state.agentStatuses().at(AgentTarget::code), AgentStatus::added);

    agents.release(AgentTarget::desktop);
    ASSERT_TRUE(waitUntil([&] { return !state.agentWorking(); }));
    EXPECT_EQ(state.agentStatuses().at(AgentTarget::desktop), AgentStatus::added);
    // Code was the one outdated target, and its successful change took it off the fake's list.
    EXPECT_TRUE(state.outdated().empty());
}

} // namespace
} // namespace qc
