#pragma once

#include "capturebar/views/BarContext.h"
#include "ui-kit/common/Spring.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>

class QMenu;

namespace qc::bar {

// One segment of the source switch: a symbol or an application icon and a label, lit in the
// accent colour while selected.
class SourceSegment : public QAbstractButton {
    Q_OBJECT
public:
    SourceSegment(QString icon, QString label, QWidget* parent = nullptr);
    void show(QString label, bool selected, QPixmap appIcon = {});
    bool selected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void rightClicked();
    void longPressed();
    void entered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString icon_;
    QString label_;
    QPixmap appIcon_;
    bool selected_ = false;
    bool hovering_ = false;
    bool longPressFired_ = false;
    QTimer longPress_;
};

// The three-way switch of what the next take records (a display, a window, an area) with the
// menus that choose the exact target.
class SourceSwitch : public QWidget {
    Q_OBJECT
public:
    SourceSwitch(BarContext context, std::function<void()> followBarScreen, QWidget* parent = nullptr);
    void refresh();

    SourceSegment* displaySegment() const { return display_; }
    SourceSegment* windowSegment() const { return window_; }
    SourceSegment* areaSegment() const { return area_; }
    QMenu* buildDisplayMenu(QWidget* parent);
    QMenu* buildWindowMenu(QWidget* parent);
    QMenu* buildAreaMenu(QWidget* parent);
    // Where the selected segment's highlight is drawn now: it slides after a change.
    QRectF highlight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SourceSegment* selectedSegment() const;
    void popup(QMenu* menu, QWidget* under);
    bool screenAccess() const;
    void raiseWindow(std::uint32_t id);

    BarContext context_;
    std::function<void()> followBarScreen_;
    // The session's sentence as last seen and the source chosen when it appeared: a sentence
    // about one source is stale once the user has chosen another.
    std::optional<std::string> seenError_;
    int errorMode_ = -1;
    SourceSegment* display_;
    SourceSegment* window_;
    SourceSegment* area_;
    SourceSegment* highlighted_ = nullptr;
    QRectF slideFrom_;
    SpringValue slide_; // 0 at `slideFrom_`, 1 on the selected segment
};

} // namespace qc::bar
