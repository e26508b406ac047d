#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace qc {

// A titled block of a side panel or popover: a heading with an optional help mark, an optional
// description and the caller's content, closed by a faint line along its bottom edge.
class PanelSection : public QWidget {
    Q_OBJECT
public:
    PanelSection(const QString& title, std::optional<QString> description, std::optional<QString> help,
                 QWidget* content, QWidget* parent = nullptr);

    static constexpr int kPadding = 15;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qc
