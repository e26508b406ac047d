#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace qc {

// A titled column of drawer controls of a fixed width, set off by a hairline on its left that
// fades in from the top and out toward the bottom.
class DrawerGroup : public QWidget {
    Q_OBJECT
public:
    DrawerGroup(const QString& title, double width, std::optional<QString> help, QWidget* content,
                QWidget* parent = nullptr);

    QWidget* column() const { return column_; }
    static constexpr int kLeadingPadding = 14;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* column_;
};

}  // namespace qc
