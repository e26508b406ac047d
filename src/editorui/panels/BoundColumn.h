#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace qc::editorui {

// A column of panel rows that follows the editor model. The panels keep no state of their own:
// after every change of the model the column shows each row only while its condition holds and
// lets every kit row read its bound value again. Hidden rows are kept, so the fields behind them
// are never touched. A row whose title or description follows the model is made anew when that
// text changes (keyboard focus moves to the new row).
class BoundColumn : public QWidget {
    Q_OBJECT
public:
    explicit BoundColumn(int spacing, QWidget* parent = nullptr);

    // Adds a row; `shown` (none: always) is asked on every refresh, `refresh` runs after the
    // row's own kit refresh.
    QWidget* add(QWidget* row, std::function<bool()> shown = {}, std::function<void()> refresh = {});
    // A row made by `make` now and again whenever `key` gives another text.
    void addRemade(std::function<QString()> key, std::function<QWidget*()> make, std::function<bool()> shown = {});

    void refresh();

private:
    struct Item {
        QWidget* widget = nullptr;
        std::function<bool()> shown;
        std::function<void()> refresh;
        std::function<QString()> key;
        std::function<QWidget*()> make;
        QString madeFor;
    };
    void remake(Item& item);

    QVBoxLayout* layout_;
    std::vector<Item> items_;
};

// Reads the bound value of a kit row again (toggle, slider, menu, tiles, pixel field, or a
// column of them). A pixel field that is being typed in keeps its text.
void refreshKitWidget(QWidget* widget);

} // namespace qc::editorui
