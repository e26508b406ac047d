#pragma once

#include "agentsetup/ClaudeIntegration.h"
#include "settingsui/AgentSnippets.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace qc {
class AgentRowsState;
class GlassSegmented;
class StyledButton;
}

namespace qc::settingsui {

// The "AI Agents" page: what a connected agent can read and do, one row per agent application
// with its status and the button that gets the agent, adds, updates or removes this program's
// agent server there, and the settings to paste by hand for any other agent. Statuses are read
// and changes made in the background each time the page is shown. Main thread.
class AgentsPage : public QWidget {
    Q_OBJECT
public:
    explicit AgentsPage(agent::AgentConfiguration agents, QWidget* parent = nullptr);
    ~AgentsPage() override;

    AgentRowsState& state() { return *state_; }
    ManualFormat format() const { return format_; }
    std::optional<ManualFormat> copied() const { return copied_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();
    void refreshManual();
    QWidget* row(agent::AgentTarget target);

    std::unique_ptr<AgentRowsState> state_;
    QVBoxLayout* rows_;
    QWidget* rowsBox_;
    QLabel* problem_;
    QWidget* manual_;
    StyledButton* disclosure_;
    GlassSegmented* formats_;
    QLabel* snippet_;
    QLabel* note_;
    StyledButton* copy_;
    ManualFormat format_ = ManualFormat::json;
    std::optional<ManualFormat> copied_;
};

} // namespace qc::settingsui
