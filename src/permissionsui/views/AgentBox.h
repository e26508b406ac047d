#pragma once

#include "permissionsui/model/AgentRows.h"

#include <QFrame>

#include <functional>
#include <optional>

namespace qc::permissionsui {

// What the agent box does with its buttons.
struct AgentBoxActions {
    std::function<void(agent::AgentTarget)> add; // "Add" and "Update"
    std::function<void(const QString& address)> openPage;
    std::function<void()> connectAgent;          // "Other agents and privacy details…"
};

// The setup window's "Edit with your AI agent" box: one line per agent application with its
// status and the control that adds or updates this program's agent server there.
class AgentBox : public QFrame {
    Q_OBJECT
public:
    AgentBox(const AgentFacts& facts, const std::optional<std::string>& problem, AgentBoxActions actions,
             QWidget* parent = nullptr);
    const std::vector<AgentRowView>& rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* line(const AgentRowView& row);

    AgentBoxActions actions_;
    std::vector<AgentRowView> rows_;
};

} // namespace qc::permissionsui
