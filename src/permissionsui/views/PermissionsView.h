#pragma once

#include "permissionsui/model/PermissionsScreen.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace qc {
class PermissionBackend;
class AgentRowsState;
class PermissionsState;
}

namespace qc::permissionsui {

// What the permissions view does besides drawing its state.
struct ViewActions {
    std::optional<QString> action;     // the caller's go-ahead text, before a take
    std::function<void()> start;       // go ahead
    std::function<void()> cancel;      // close without going ahead
    std::function<void()> connectAgent;
    std::function<void()> relaunch;    // quit and start again
};

// The "Before you record" and "Set up Quellcast" screen over a permissions state: the cards of
// the missing permissions, the folded group of those already allowed, and the buttons.
class PermissionsView : public QWidget {
    Q_OBJECT
public:
    // `agentRows` is given in setup mode only, for the agent box.
    PermissionsView(PermissionsState& state, AgentRowsState* agentRows, PermissionBackend& backend,
                    ViewActions actions, QWidget* parent = nullptr);
    const ScreenView& view() const { return view_; }
    bool showsAllowed() const { return showsAllowed_; }
    void setShowsAllowed(bool shows);
    ScreenFacts facts() const;

private:
    void rebuild();
    void request(RecordingPermission kind);
    QWidget* rows(const std::vector<RowView>& rows, QWidget* parent);
    QWidget* agentBox(QWidget* parent);

    PermissionsState& state_;
    AgentRowsState* agentRows_;
    PermissionBackend& backend_;
    ViewActions actions_;
    ScreenView view_;
    bool showsAllowed_ = false;
    std::map<RecordingPermission, QString> settingsHelp_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

} // namespace qc::permissionsui
