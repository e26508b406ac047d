#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace qc {

// A titled block of a side panel or popover: a heading with an optional help mark, an optional
// description and the caller's content, closed by a faint line along its bottom edge.
class PanelSection : public QWidget {
public:
    PanelSection(const QString& title, std::optional<QString> description, std::optional<QString> help,
                 QWidget* content, QWidget* parent = nullptr);

    // Shows another description, or none, in place: the content and the keyboard stay where
    // they are. A description of work under way is told to screen readers in tenths.
    void setDescription(const std::optional<QString>& description);

    static constexpr int kPadding = 15;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* description_;
};

}  // namespace qc
