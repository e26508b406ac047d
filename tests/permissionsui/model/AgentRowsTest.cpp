/*
 * Checks the table that turns what is known about the agent applications into the lines of the
 * agent box. agentRows() takes the facts and gives one row per target, known or not, with a
 * sentence and a control. The cases go from nothing read, through each status, to a change in
 * progress.
 */
#include "permissionsui/model/AgentRows.h"

#include <gtest/gtest.h>

using namespace qc::permissionsui;
using qc::agent::AgentStatus;
using qc::agent::AgentTarget;

namespace {

TEST(AgentRows, EachLineShowsItsStatusSentenceAndControl)
{
    struct Case {
        AgentFacts facts;
        AgentTarget target;
        QString detail;
        AgentControl control;
    };
    const AgentFacts nothingRead;
    // The facts are the statuses read, the outdated targets and the target being changed, in that
    // order. In the second case code is listed as outdated but its status is unread: the sentence
    // is already settled while the control stays a spinner.
    const std::vector<Case> cases{
        {nothingRead, AgentTarget::desktop, QString::fromUtf8("Checking\u2026"), AgentControl::spinner},
        {{{}, {AgentTarget::code}, {}}, AgentTarget::code, "Asks before each tool: Update lets them run.",
         AgentControl::spinner},
        {{{{AgentTarget::code, AgentStatus::outdated}}, {AgentTarget::code}, {}}, AgentTarget::code,
         "Asks before each tool: Update lets them run.", AgentControl::update},
        {{{{AgentTarget::code, AgentStatus::outdated}}, {}, {}}, AgentTarget::code,
         "Points to another copy of Quellcast.", AgentControl::update},
        {{{{AgentTarget::codex, AgentStatus::notInstalled}}, {}, {}}, AgentTarget::codex,
         "Not installed on this computer.", AgentControl::getIt},
        {{{{AgentTarget::desktop, AgentStatus::available}}, {}, {}}, AgentTarget::desktop,
         "Restart Claude Desktop after adding.", AgentControl::add},
        {{{{AgentTarget::desktop, AgentStatus::available}}, {}, {AgentTarget::desktop}}, AgentTarget::desktop,
         "Restart Claude Desktop after adding.", AgentControl::spinner},
        {{{{AgentTarget::code, AgentStatus::added}}, {}, {}}, AgentTarget::code,
         "Ready: ask Claude about your recordings.", AgentControl::added},
    };
    for (const Case& c : cases) {
        const auto rows = agentRows(c.facts);
        ASSERT_EQ(rows.size(), 3u);
        // The target's enum value is the row index, so the order of the rows must follow the enum.
        // The names checked at the end pin that order.
        const AgentRowView& row = rows[std::size_t(c.target)];
        EXPECT_EQ(row.detail, c.detail) << c.detail.toStdString();
        EXPECT_EQ(row.control, c.control) << c.detail.toStdString();
    }
    const auto rows = agentRows(nothingRead);
    EXPECT_EQ(rows[0].name, "Claude Desktop");
    EXPECT_EQ(rows[1].name, "Claude Code");
    EXPECT_EQ(rows[2].name, "ChatGPT & Codex");
    EXPECT_TRUE(downloadPage(AgentTarget::codex).startsWith("https://"));
}

} // namespace
