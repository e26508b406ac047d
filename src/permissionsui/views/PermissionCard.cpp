/*
 * Lays out one permission's card from a finished RowView: symbol, texts and whichever hints are
 * set, with an allowed mark or a button on the right. The wording and the choice of hints come
 * with the row; the card decides how they look. The widgets are built once in the constructor, and
 * row_ is kept for the border that paintEvent draws. Clicks go to the two callbacks, and a status
 * change needs a card built from a new row.
 */
#include "permissionsui/views/PermissionCard.h"

#include "permissionsui/views/WrappedLabel.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qc::permissionsui {

namespace {

// The kind's symbol on its small round backing.
class CardSymbol : public QWidget {
public:
    CardSymbol(QString icon, QColor colour, QWidget* parent) : QWidget(parent), icon_(std::move(icon)), colour_(colour)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::raised());
        painter.drawEllipse(QRectF(rect()));
        Icons::paint(painter, QRectF(rect()), icon_, 14, QFont::Medium, colour_);
    }

private:
    QString icon_;
    QColor colour_;
};

} // namespace

// request and relaunch are called without a check, so each must hold a callable whenever its
// button shows: relaunch with a reopen hint, request with a control on a row that isn't granted.
PermissionCard::PermissionCard(const RowView& row, std::function<void()> request, std::function<void()> relaunch,
                               QWidget* parent)
    : QFrame(parent), row_(row)
{
    const bool granted = row.status == PermissionStatus::granted;
    setAccessibleName(title(row.kind));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(12);
    line->addWidget(new CardSymbol(symbol(row.kind), granted ? Theme::accent() : Theme::text2(), this), 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(plainLabel(title(row.kind), kitFont(13, QFont::DemiBold), Theme::text1(), this));
    heading->addWidget(plainLabel(row.tag, kitFont(10, QFont::Medium), Theme::text3(), this));
    heading->addStretch();
    text->addLayout(heading);
    text->addWidget(wrappedLabel(row.purpose, kitFont(11.5), Theme::text2(), this));
    if (row.restartHint) {
        text->addSpacing(2);
        text->addWidget(wrappedLabel(*row.restartHint, kitFont(11, QFont::Medium), withOpacity(Theme::accent(), 0.9), this));
    }
    if (row.accessibilityHint)
        text->addWidget(wrappedLabel(*row.accessibilityHint, kitFont(11), withOpacity(Theme::accent(), 0.85), this));
    if (row.reopenHint) {
        text->addWidget(wrappedLabel(*row.reopenHint, kitFont(11), withOpacity(Theme::accent(), 0.85), this));
        text->addSpacing(4);
        auto* reopen = new StyledButton({"Quit & Reopen", {}}, std::make_shared<AccentOutlineButtonStyle>(24), this);
        reopen->setAccessibleName("Quit & Reopen");
        // Captured by value, since the parameter is gone by the time of a click.
        connect(reopen, &QAbstractButton::clicked, this, [relaunch] { relaunch(); });
        text->addWidget(reopen, 0, Qt::AlignLeft);
    }
    if (row.deviceHint)
        text->addWidget(wrappedLabel(*row.deviceHint, kitFont(11), withOpacity(Theme::accent(), 0.85), this));
    if (row.settingsHelp)
        text->addWidget(wrappedLabel(*row.settingsHelp, kitFont(11), withOpacity(Theme::accent(), 0.85), this));
    line->addLayout(text, 1);
    line->addSpacing(8);

    // A granted row gets a label and not a button, although its control text is set, because there
    // is nothing left to press. An empty control on any other row leaves the right side bare.
    if (granted) {
        QLabel* allowed = plainLabel(QString::fromUtf8("\u2713 Allowed"), kitFont(12, QFont::Medium), Theme::accent(), this);
        allowed->setAccessibleName("Allowed");
        line->addWidget(allowed, 0, Qt::AlignTop);
    } else if (!row.control.isEmpty()) {
        auto* button = new StyledButton({row.control, {}}, std::make_shared<AccentOutlineButtonStyle>(26), this);
        // Cards can share a control text, so the kind's title is added to tell a screen reader's
        // user which one this is.
        button->setAccessibleName(row.control + " " + title(row.kind));
        connect(button, &QAbstractButton::clicked, this, [request] { request(); });
        line->addWidget(button, 0, Qt::AlignTop);
    }
}

void PermissionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half of the wider pen, 1.2, so the border isn't clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, Theme::raised());
    if (row_.dashedBorder) {
        QPen pen(withOpacity(Theme::accent(), 0.7), 1.2);
        // Qt measures dashes in pen widths: dividing by 1.2 gives dashes of 5 and gaps of 4 in the
        // painter's own units.
        pen.setDashPattern({5 / 1.2, 4 / 1.2});
        painter.setPen(pen);
    } else {
        painter.setPen(QPen(Theme::stroke(), 1));
    }
    painter.drawPath(shape);
}

} // namespace qc::permissionsui
