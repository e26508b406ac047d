#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace qc {
class SpringValue;
class StyledButton;
}

namespace qc::editorui {

class TimelineState;

// A tool button of a header row: its symbol, its name for screen readers, its tooltip, what it
// does, and whether it shows as on (in `tint`).
struct LaneTool {
    QString icon;
    QString name;
    QString help;
    std::function<void()> action;
    bool on = false;
    QColor tint = Qt::white;
};

// One row of the header column: the lane's icon and name, its coloured band that runs on into
// the lane, and its tool buttons, dimmed until the pointer is over the row.
class LaneHeaderRow : public QWidget {
    Q_OBJECT
public:
    LaneHeaderRow(QString name, QString icon, QColor colour, std::optional<QColor> tint, double reach,
                  const std::vector<LaneTool>& tools, QWidget* parent = nullptr);
    ~LaneHeaderRow() override;

    bool hovering() const { return hovering_; }
    QColor bandColour() const { return tint_.value_or(colour_); }
    double toolsOpacity() const;
    const std::vector<StyledButton*>& tools() const { return tools_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString name_;
    QString icon_;
    QColor colour_;
    std::optional<QColor> tint_;
    double reach_;
    bool hovering_ = false;
    std::vector<StyledButton*> tools_;
    SpringValue* amount_;
};

// The fixed column left of the lanes: one header row opposite each shown lane, with room
// left for the open drawer so every header stays opposite its lane.
class LaneHeaders : public QWidget {
    Q_OBJECT
public:
    LaneHeaders(TimelineState& state, QWidget* parent = nullptr);

    // Rebuilds the rows when the lanes shown changed, and places them.
    void refresh();
    const std::vector<LaneHeaderRow*>& rows() const { return rows_; }
    // The row of a lane by its name, for the lane area's band continuation.
    LaneHeaderRow* row(const QString& name) const;

signals:
    void hoverChanged();

private:
    struct Key {
        bool pathMode = false;
        bool audio = false;
        bool sounds = false;
        bool webcam = false;
        bool external = false;
        bool operator==(const Key&) const = default;
    };
    void build(const Key& key);

    TimelineState& state_;
    std::optional<Key> built_;
    std::vector<LaneHeaderRow*> rows_;
};

} // namespace qc::editorui
