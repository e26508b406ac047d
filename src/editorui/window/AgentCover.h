#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace qc::editorui {

// Laid over the whole editor while an AI agent works on the open recording: a dimmed backdrop,
// a turning arc, who is at work and on what, and "Show the editor", which hides the cover.
// Clicks anywhere else on it go nowhere.
class AgentCover : public QWidget {
    Q_OBJECT
public:
    AgentCover(std::function<void()> dismiss, QWidget* parent = nullptr);

    void setWork(const std::string& label, const std::optional<std::string>& agent);
    QLabel* title() const { return title_; }
    QLabel* detail() const { return detail_; }
    QPushButton* showEditor() const { return button_; }

    // The agent's name and " is doing its magic"; "Your AI agent" stands in without a name.
    static QString titleText(const std::optional<std::string>& agent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* title_;
    QLabel* detail_;
    QPushButton* button_;
    double turn_ = 0;
    int timer_ = 0;
};

} // namespace qc::editorui
