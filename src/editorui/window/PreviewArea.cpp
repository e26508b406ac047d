#include "editorui/window/PreviewArea.h"

#include "ui-kit/access/Announcement.h"
#include "ui-kit/access/SpokenProgress.h"
#include "ui-kit/access/ControlAccessible.h"

#include "editor/model/EditorModel.h"
#include "editorui/panels/LookPanels.h"
#include "editorui/panels/TextPickOverlay.h"
#include "editorui/player/PlayerView.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qc::editorui {

namespace {

constexpr int kPadX = 20;
constexpr int kPadY = 14;
constexpr double kCorner = 10;
constexpr int kPillMargin = 16; // between the status pill and the preview's sides

// Screen readers meet the preview as the moving picture it is, which a press plays or pauses as
// a click or Space does.
QAccessibleInterface* previewFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("qc::editorui::PreviewArea"))
        return nullptr;
    auto* area = static_cast<PreviewArea*>(object);
    return new ControlAccessible(area, {QAccessible::Animation, {}, {}, {}, [area] { area->playOrPause(); }});
}

} // namespace

PreviewArea::PreviewArea(std::shared_ptr<editor::EditorModel> editor, PlayerView* view, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), stage_(new QWidget(this)), view_(view), pill_(new QLabel(this))
{
    static const bool accessible = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    (void)accessible;
    setAccessibleName(QStringLiteral("Preview"));
    setAccessibleDescription(QStringLiteral("Click or press Space to play or pause."));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 100);
    // The stage clips a magnified picture to the preview's frame.
    stage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->setParent(stage_);
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->show();

    QFont font = this->font();
    font.setPixelSize(12);
    pill_->setFont(font);
    pill_->setTextFormat(Qt::PlainText);
    pill_->setAlignment(Qt::AlignCenter);
    pill_->setAccessibleDescription(QStringLiteral("Status"));
    pill_->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0,0,0,178); border-radius: 12px;"
                                        " padding: 6px 12px; }"));
    pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pill_->hide();

    connect(editor_.get(), &editor::EditorModel::changed, this, [this](editor::EditorModel::Field field) {
        using F = editor::EditorModel::Field;
        if (field == F::status)
            showStatus();
        else if (field == F::isKeyframeMode || field == F::pathView)
            followPathMode();
        else if (field == F::isTextPickMode)
            followTextPickMode();
    });
    showStatus();
    followPathMode();
    followTextPickMode();
}

PreviewArea::~PreviewArea() = default;

QRect PreviewArea::pictureFrame(QSize area, double zoom, std::pair<double, double> pan)
{
    return QRect(int(std::lround(pan.first)), int(std::lround(pan.second)), int(std::lround(area.width() * zoom)),
                 int(std::lround(area.height() * zoom)));
}

void PreviewArea::layOut()
{
    const QRect inner = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    stage_->setGeometry(inner);
    // Rounded corners: the stage is masked to the frame's rounded rectangle.
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(inner.size())), kCorner, kCorner);
    stage_->setMask(QRegion(path.toFillPolygon().toPolygon()));
    const bool pathMode = editor_->isKeyframeMode();
    view_->setGeometry(pathMode ? pictureFrame(inner.size(), editor_->pathViewZoom(), editor_->pathViewPan())
                                : QRect(QPoint(0, 0), inner.size()));
    if (overlay_)
        overlay_->setGeometry(inner);
    if (textPick_) {
        textPick_->setGeometry(inner);
        textPick_->raise();
    }
    if (pill_->isVisible()) {
        // One line while it fits; a longer sentence wraps onto more lines rather than losing
        // its ends.
        pill_->setWordWrap(false);
        pill_->adjustSize();
        const int room = std::max(120, inner.width() - 2 * kPillMargin);
        QSize size = pill_->size();
        if (size.width() > room) {
            pill_->setWordWrap(true);
            size = QSize(room, pill_->heightForWidth(room));
        }
        pill_->setGeometry(inner.center().x() - size.width() / 2, inner.bottom() - 12 - size.height(), size.width(),
                           size.height());
        pill_->raise();
    }
}

void PreviewArea::showStatus()
{
    const auto& status = editor_->status();
    const QString sentence = status ? QString::fromStdString(*status) : QString();
    // A path in the sentence wraps as a whole, never after one of its slashes.
    QString shown = sentence;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    pill_->setText(shown);
    // The sentence is the label's name, so a screen reader hears it as it changes; a sentence
    // of work under way ("Transcribing the narration… 37%") is told in tenths.
    const QString spoken = spokenProgress(sentence);
    if (pill_->accessibleName() != spoken)
        pill_->setAccessibleName(spoken);
    pill_->setVisible(status.has_value() && !status->empty());
    // Heard once as it comes, wherever the keyboard is.
    const QString heard = status ? spoken : QString();
    if (heard != announced_)
        announce(this, heard);
    announced_ = heard;
    layOut();
}

void PreviewArea::followPathMode()
{
    const bool pathMode = editor_->isKeyframeMode();
    // The mode is told wherever the keyboard is: the lanes change under it, which a reader
    // would not otherwise hear.
    if (pathMode && !overlay_) {
        overlay_ = new PathOverlay(editor_, this);
        overlay_->show();
        announce(this, tr("Editing the cursor path: move or delete the points where the cursor rests."));
    } else if (!pathMode && overlay_) {
        delete overlay_;
        overlay_ = nullptr;
        announce(this, tr("Done editing the cursor path."));
    }
    layOut();
}

void PreviewArea::followTextPickMode()
{
    const bool picking = editor_->isTextPickMode();
    if (picking && !textPick_) {
        textPick_ = new TextPickOverlay(editor_, this);
        textPick_->show();
    } else if (!picking && textPick_) {
        delete textPick_;
        textPick_ = nullptr;
    }
    layOut();
}

void PreviewArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PreviewArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(kPadX, kPadY, -kPadX, -kPadY);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(inner, kCorner, kCorner);
    painter.setPen(QPen(Theme::stroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent(), 2));
        painter.drawRoundedRect(inner.adjusted(-2, -2, 2, 2), kCorner + 2, kCorner + 2);
    }
}

void PreviewArea::mouseReleaseEvent(QMouseEvent* event)
{
    // In path editing the clicks belong to the path overlay, in word picking to the word picker.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        playOrPause();
    QWidget::mouseReleaseEvent(event);
}

void PreviewArea::playOrPause()
{
    if (!editor_->isKeyframeMode() && !editor_->isTextPickMode())
        editor_->togglePlay();
}

} // namespace qc::editorui
