#pragma once

#include <QPushButton>
#include <QWidget>

namespace qc {
class AppModel;
}

namespace qc::shell {

// A plain window with Record and Stop, standing in for the capture bar while it cannot be
// built here. It registers the capture-bar callbacks with the session like the bar does.
class StandInBar : public QWidget {
    Q_OBJECT
public:
    explicit StandInBar(AppModel& model, QWidget* parent = nullptr);
    ~StandInBar() override;

private:
    void refresh();

    AppModel& model_;
    QPushButton* record_;
    QPushButton* stop_;
};

} // namespace qc::shell
