/*
 * Draws the tinted box that offers to connect agent applications: a heading, one line per row and
 * a link at the foot. The constructor turns the facts into rows_ once and has line build a widget
 * for each, with the control the row asks for. Clicks go out through the callbacks in actions_.
 * The box has no way to update its rows, so showing new facts takes a new box.
 */
#include "permissionsui/views/AgentBox.h"

#include "permissionsui/views/WrappedLabel.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qc::permissionsui {

namespace {

// A small turning arc: the line's work is under way.
class BusyMark : public QWidget {
public:
    // A step of 30 degrees every 80 ms makes 12 steps, just under a second a turn. The timer is a
    // child of the mark and so goes away with it.
    explicit BusyMark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        setAccessibleName("Working");
        auto* timer = new QTimer(this);
        timer->setInterval(80);
        connect(timer, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
        timer->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::text2(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // negated start turns the arc clockwise. The span of 270 leaves a quarter open, without
        // which no turning would show; the inset keeps the 2-wide stroke inside the widget.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

private:
    int angle_ = 0;
};

} // namespace

AgentBox::AgentBox(const AgentFacts& facts, const std::optional<std::string>& problem, AgentBoxActions actions,
                   QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)), rows_(agentRows(facts))
{
    setAccessibleName(agentBoxTitle());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new IconView("sparkles", 13, QFont::Medium, Theme::accent(), this));
    heading->addWidget(plainLabel(agentBoxTitle(), kitFont(13, QFont::DemiBold), Theme::text1(), this));
    heading->addStretch();
    column->addLayout(heading);
    column->addWidget(wrappedLabel(agentBoxText(), kitFont(11.5), Theme::text2(), this));

    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        lines->addWidget(line(rows_[i]));
        // Dividers go between lines: three rows get two, one row gets none.
        if (i + 1 < rows_.size()) {
            auto* divider = new QFrame(this);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QString("background: %1;").arg(Theme::stroke().name(QColor::HexArgb)));
            lines->addWidget(divider);
        }
    }
    column->addLayout(lines);
    if (problem)
        column->addWidget(wrappedLabel(QString::fromStdString(*problem), kitFont(11), QColor(255, 69, 58), this));

    auto* more = new QPushButton(QString::fromUtf8("Other agents and privacy details\u2026"), this);
    more->setAccessibleName(more->text());
    more->setFlat(true);
    more->setFont(kitFont(11.5));
    more->setCursor(Qt::PointingHandCursor);
    more->setStyleSheet(QString("QPushButton { color: %1; text-align: left; border: none; padding: 0; }")
                            .arg(Theme::accent().name(QColor::HexArgb)));
    connect(more, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so the button handlers here check their callback
        // first and a click without one does nothing.
        if (actions_.connectAgent)
            actions_.connectAgent();
    });
    // Aligned left, the button keeps to its text's width; otherwise the empty space to its right
    // would take clicks as well.
    column->addWidget(more, 0, Qt::AlignLeft);
}

QWidget* AgentBox::line(const AgentRowView& row)
{
    auto* box = new QWidget(this);
    box->setAccessibleName(row.name);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(10);
    auto* symbol = new IconView(row.icon, 12, QFont::Normal, Theme::text2(), box);
    symbol->setFixedWidth(20);
    line->addWidget(symbol);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(plainLabel(row.name, kitFont(12.5, QFont::Medium), Theme::text1(), box));
    text->addWidget(wrappedLabel(row.detail, kitFont(11), Theme::text3(), box));
    // The stretch gives the text the spare width and so keeps the controls at the right edge.
    line->addLayout(text, 1);
    line->addSpacing(8);

    // The click handlers run after this call has returned, so they capture the target by value.
    const agent::AgentTarget target = row.target;
    switch (row.control) {
    case AgentControl::spinner: line->addWidget(new BusyMark(box)); break;
    case AgentControl::getIt: {
        auto* button = new StyledButton({"Get It", {}}, std::make_shared<QuietButtonStyle>(), box);
        button->setAccessibleName("Get " + row.name);
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (actions_.openPage)
                actions_.openPage(downloadPage(target));
        });
        line->addWidget(button);
        break;
    }
    // Both go through actions_.add, so the receiver gets the target but not which of the two was
    // pressed. The row's name is part of the accessible name because several lines can carry the
    // same button title.
    case AgentControl::add:
    case AgentControl::update: {
        const QString title = row.control == AgentControl::add ? "Add" : "Update";
        auto* button = new StyledButton({title, {}}, std::make_shared<AccentOutlineButtonStyle>(24), box);
        button->setAccessibleName(title + " " + row.name);
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (actions_.add)
                actions_.add(target);
        });
        line->addWidget(button);
        break;
    }
    case AgentControl::added: {
        QLabel* added = plainLabel(QString::fromUtf8("\u2713 Added"), kitFont(12, QFont::Medium), Theme::accent(), box);
        added->setAccessibleName("Added");
        line->addWidget(added);
        break;
    }
    }
    return box;
}

void AgentBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 1-wide pen is centred on the path, so half a pixel of inset keeps the outline inside the
    // widget instead of having its outer half cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, withOpacity(Theme::accent(), 0.08));
    painter.setPen(QPen(withOpacity(Theme::accent(), 0.35), 1));
    painter.drawPath(shape);
}

} // namespace qc::permissionsui
