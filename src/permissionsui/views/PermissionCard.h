#pragma once

#include "permissionsui/model/PermissionsScreen.h"

#include <QFrame>

#include <functional>

namespace qc::permissionsui {

// One permission's card: its symbol, title and tag, what it is for, the hints that help when it
// is refused, and the control that allows it or shows it allowed.
class PermissionCard : public QFrame {
    Q_OBJECT
public:
    PermissionCard(const RowView& row, std::function<void()> request, std::function<void()> relaunch,
                   QWidget* parent = nullptr);
    const RowView& row() const { return row_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RowView row_;
};

} // namespace qc::permissionsui
