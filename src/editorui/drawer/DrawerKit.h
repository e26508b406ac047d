#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QBoxLayout;

namespace qc::editorui {

// What a built drawer does to show the model's current values again without being rebuilt:
// every control and changing text registers one call here.
struct DrawerRefresh {
    std::vector<std::function<void()>> calls;
    void add(std::function<void()> call) { calls.push_back(std::move(call)); }
    void run() const
    {
        for (const auto& call : calls) call();
    }
};

// A pill button of the drawer: text after a symbol (or only the symbol, then `name` is what
// screen readers call it), in the danger colour when destructive, with `help` as its tooltip
// and description. `key` names it among the drawer's controls, so that a rebuilt drawer can
// give the keyboard focus back to the same control.
QAbstractButton* drawerPill(const QString& text, const QString& icon, bool destructive, const QString& help,
                            const QString& key, const QString& name = {});

// A plain-text label at its ideal size; with a width it wraps within it.
QWidget* drawerCaption(const QString& text, const QFont& font, const QColor& colour, int wrapWidth = 0);

// A column of controls, leading-aligned, `spacing` apart.
QWidget* drawerColumn(const std::vector<QWidget*>& children, int spacing = 9);
// A row of widgets, vertically centred, `spacing` apart, ending with a stretch.
QWidget* drawerRow(const std::vector<QWidget*>& children, int spacing = 6);
// The drawer's flow of groups: left to right, wrapping, 18 apart and 14 between rows.
QWidget* drawerFlow(const std::vector<QWidget*>& groups);

// The coloured dot before a drawer's title, with a soft glow of its own colour.
class TintDot : public QWidget {
    Q_OBJECT
public:
    explicit TintDot(QColor tint, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
};

}  // namespace qc::editorui
