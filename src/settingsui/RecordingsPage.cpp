/*
 * Draws the recordings as rows and passes clicks, keys and menu choices on to list_, which holds
 * the state. When list_ emits changed(), the rows are rebuilt whole, the bar's texts are refreshed
 * and missing previews are requested; each preview that is kept rebuilds the rows again. The
 * selection travels both ways between rows_ and list_, and syncing_ stops one side from answering
 * the other. The button, the keys and the menu all reach the Trash through confirmTrash(), which
 * asks first.
 */
#include "settingsui/RecordingsPage.h"

#include "model/package/RecordingProject.h"
#include "platform/filemanager/FileManager.h"
#include "settingsui/RecordingsFolderRow.h"
#include "settingsui/TextFormats.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qc::settingsui {

namespace fs = std::filesystem;

namespace {

// Each item carries its folder path under this role. Rows are identified by it, since positions
// change with every rebuild.
constexpr int kFolderRole = Qt::UserRole + 1;

// Only the package suffix is removed. A folder named "Take 1.5" stays whole, where stem() alone
// would cut it to "Take 1".
QString titleOf(const fs::path& folder)
{
    const fs::path name = folder.filename();
    return QString::fromStdString(name.extension() == RecordingProject::packageSuffix ? name.stem().string()
                                                                                      : name.string());
}

double now() { return double(QDateTime::currentSecsSinceEpoch()); }

// The 72 × 44 picture of a row: a quiet rounded box until the thumbnail arrives.
QPixmap thumbnailBox(const QImage& image)
{
    QPixmap box(72, 44);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 72, 44), 4, 4);
    painter.setClipPath(shape);
    painter.fillPath(shape, withOpacity(Theme::text1(), 0.1));
    if (!image.isNull()) {
        // Fills the box and lets the excess overhang: a 256 × 144 picture becomes 78 × 44 and is
        // drawn from x = -3, so the clip path cuts 3 pixels off each side.
        const QSize filled = image.size().scaled(QSize(72, 44), Qt::KeepAspectRatioByExpanding);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint((72 - filled.width()) / 2, (44 - filled.height()) / 2), filled), image);
    }
    return box;
}

StyledButton* barButton(const QString& title, QWidget* parent)
{
    auto* button = new StyledButton({title}, std::make_shared<QuietButtonStyle>(), parent);
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

RecordingsPage::RecordingsPage(RecordingsSource& source, QWidget* parent) : QWidget(parent), list_(source)
{
    setAccessibleName(QStringLiteral("Recordings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    folderRow_ = new RecordingsFolderRow(this);
    column->addWidget(folderRow_);

    rows_ = new QListWidget(this);
    rows_->setAccessibleName(QStringLiteral("Recordings"));
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rows_->setAlternatingRowColors(true);
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the focus in the list, keys go to it first; the filter lets the page see them before
    // the list does.
    rows_->installEventFilter(this);
    // Qt's list draws no ring of the kit's round it when the keyboard reaches it.
    coverWithFocusRing(rows_, Shape::rect());
    column->addWidget(rows_, 1);
    // A child of the viewport, so it lies over the rows. No layout holds it, so its size is set by
    // hand.
    empty_ = plainLabel(QStringLiteral("No recordings yet."), kitFont(13), Theme::text2(), rows_->viewport());
    empty_->setAlignment(Qt::AlignCenter);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    header_ = plainLabel(QString(), kitFont(12), Theme::text2(), this);
    message_ = plainLabel(QString(), kitFont(12), Theme::text2(), this);
    bar->addWidget(header_);
    bar->addWidget(message_, 1);
    show_ = barButton(QStringLiteral("Show in File Manager"), this);
    open_ = barButton(QStringLiteral("Open"), this);
    trash_ = barButton(QStringLiteral("Move to Trash"), this);
    bar->addWidget(show_);
    bar->addWidget(open_);
    bar->addWidget(trash_);
    column->addLayout(bar);

    // A new recordings folder means another list, so every stored change reads it again.
    connect(folderRow_, &RecordingsFolderRow::changed, &list_, &RecordingsList::reload);
    connect(&list_, &RecordingsList::changed, this, [this] {
        rebuildRows();
        refreshTexts();
    });
    // Carries a selection made in code, such as by the context menu, over to the rows. If the rows
    // started the change, syncing_ is already set and only the texts are refreshed.
    connect(&list_, &RecordingsList::selectionChanged, this, [this] {
        if (!syncing_) {
            syncing_ = true;
            for (int i = 0; i < rows_->count(); ++i) {
                QListWidgetItem* item = rows_->item(i);
                // Each call can emit itemSelectionChanged; without syncing_ the half-updated rows
                // would overwrite the selection being copied.
                item->setSelected(list_.selection().contains(item->data(kFolderRole).toString().toStdString()));
            }
            syncing_ = false;
        }
        refreshTexts();
    });
    connect(rows_, &QListWidget::itemSelectionChanged, this, [this] {
        if (syncing_)
            return;
        std::set<fs::path> chosen;
        for (auto* item : rows_->selectedItems())
            chosen.insert(item->data(kFolderRole).toString().toStdString());
        // setSelection() emits selectionChanged before it returns, so the flag has to be set
        // around the call.
        syncing_ = true;
        list_.setSelection(std::move(chosen));
        syncing_ = false;
    });
    // Activating a row goes through the selection as well, so nothing opens while several rows are
    // selected.
    connect(rows_, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { list_.openSelected(); });
    connect(rows_, &QWidget::customContextMenuRequested, this, &RecordingsPage::showContextMenu);
    // Takes busy recordings too, unlike the move to the Trash.
    connect(show_, &QAbstractButton::clicked, this, [this] { filemanager::revealInFileManager(list_.selectedFolders()); });
    connect(open_, &QAbstractButton::clicked, this, [this] { list_.openSelected(); });
    connect(trash_, &QAbstractButton::clicked, this, &RecordingsPage::confirmTrash);
    refreshTexts();
}

// The constructor loads nothing; the list is read here, each time the page is shown, together with
// the folder setting.
void RecordingsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    folderRow_->refresh();
    list_.reload();
}

// ActivationChange comes when the window gains the focus and when it loses it; isActiveWindow()
// picks the gain. A hidden page is skipped, since showing it reloads the list.
void RecordingsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back to the window: an editor may have opened or closed a recording meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        list_.recheckBusy();
}

void RecordingsPage::rebuildRows()
{
    // Rows are rebuilt whole from the list; pictures and lengths are kept per folder.
    syncing_ = true;
    const auto& recordings = list_.recordings();
    // Clearing drops the rows' selection. Without syncing_ that would reach list_ and empty its
    // selection, which is needed below to select the new rows.
    rows_->clear();
    // Read once, so the details of all rows are worked out from the same moment.
    const double at = now();
    for (const auto& recording : recordings) {
        const auto found = previews_.find(recording.folder);
        // Null until the preview has arrived; the row then shows the empty box and passes no
        // length.
        const RecordingPreview* preview = found == previews_.end() ? nullptr : &found->second;
        const bool inUse = list_.busy(recording.folder);
        const auto size = list_.size(recording.folder);
        const QString name = titleOf(recording.folder);
        const QString details = recordingDetails(preview ? preview->duration : std::nullopt, recording.lastUsed, at);
        // An ellipsis stands in until the folder has been measured.
        const QString sizeText = size ? byteCount(*size) : QString::fromUtf8("\u2026");

        auto* row = new QWidget;
        row->setToolTip(QString::fromStdString(recording.folder.string()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 2, 6, 2);
        line->setSpacing(10);
        auto* picture = new QLabel(row);
        picture->setPixmap(thumbnailBox(preview ? preview->thumbnail : QImage()));
        picture->setFixedSize(72, 44);
        line->addWidget(picture);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* nameLine = new QHBoxLayout;
        nameLine->setSpacing(6);
        nameLine->addWidget(plainLabel(name, kitFont(13), Theme::text1(), row));
        if (inUse) {
            QLabel* badge = plainLabel(QStringLiteral("Open"), kitFont(10, QFont::DemiBold), Theme::text2(), row);
            badge->setContentsMargins(5, 1, 5, 1);
            // HexArgb keeps the opacity in the colour's name; the default form of name() would
            // drop it.
            badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;")
                                     .arg(withOpacity(Theme::text1(), 0.12).name(QColor::HexArgb)));
            nameLine->addWidget(badge);
        }
        nameLine->addStretch();
        text->addLayout(nameLine);
        text->addWidget(plainLabel(details, kitFont(11), Theme::text2(), row));
        line->addLayout(text, 1);
        line->addSpacing(8);
        line->addWidget(plainLabel(sizeText, kitFont(12), Theme::text2(), row));

        auto* item = new QListWidgetItem(rows_);
        item->setData(kFolderRole, QString::fromStdString(recording.folder.string()));
        // The visible texts belong to the row widget, so the item itself needs one text for screen
        // readers, with the open state spoken after the name.
        item->setData(Qt::AccessibleTextRole, name + (inUse ? QStringLiteral(", open") : QString()) + ", " + details +
                                                  ", " + sizeText);
        // Room for the 44 pixel picture and the margins of 2 above and below, with 4 to spare.
        item->setSizeHint(QSize(0, 52));
        // The list takes ownership of the row widget, so the next clear() deletes it with its
        // item.
        rows_->setItemWidget(item, row);
        if (list_.selection().contains(recording.folder))
            item->setSelected(true);
    }
    syncing_ = false;
    empty_->setVisible(recordings.empty());
    empty_->resize(rows_->viewport()->size());
    // Runs on every rebuild, but asks only for folders that have neither a preview nor a request
    // under way.
    loadPreviews();
}

// Depends on the selection, the sizes and the busy state, so both of the list's signals lead here.
void RecordingsPage::refreshTexts()
{
    header_->setText(list_.header());
    message_->setText(list_.message() ? QString::fromUtf8("\u00b7 ") + *list_.message() : QString());
    message_->setAccessibleName(message_->text());
    const bool any = !list_.selection().empty();
    show_->setEnabled(any);
    open_->setEnabled(list_.selection().size() == 1);
    const QString title = list_.trashButtonTitle();
    trash_->setLabel({title});
    trash_->setAccessibleName(title);
    // Stays off when every selected recording is busy, although Show in File Manager is then still
    // enabled.
    trash_->setEnabled(!list_.deletable().empty());
}

void RecordingsPage::loadPreviews()
{
    for (const auto& recording : list_.recordings()) {
        const fs::path folder = recording.folder;
        // A preview that came back empty is kept as well, so an unreadable movie isn't tried again
        // on each rebuild.
        if (previews_.contains(folder) || loading_.contains(folder))
            continue;
        // Noted before the request goes out, so a rebuild in the meantime doesn't ask for the same
        // folder twice.
        loading_.insert(folder);
        // Every folder has its own request; a result for a folder no longer listed is dropped.
        previewJobs_.each([folder] { return loadPreview(folder); },
                          [this, folder](RecordingPreview preview) {
                              // Done even if the result is dropped below, so a folder that comes
                              // back to the list can be requested again.
                              loading_.erase(folder);
                              const auto& listed = list_.recordings();
                              if (std::none_of(listed.begin(), listed.end(),
                                               [&](const Recording& r) { return r.folder == folder; }))
                                  return;
                              // Stored before the rebuild, which calls loadPreviews() again and
                              // would otherwise request this folder once more.
                              previews_[folder] = std::move(preview);
                              rebuildRows();
                          });
    }
}

void RecordingsPage::showContextMenu(const QPoint& at)
{
    QListWidgetItem* item = rows_->itemAt(at);
    if (!item)
        return;
    // The path is copied out of the item, because a preview arriving while the menu is open
    // rebuilds the rows and deletes the item.
    const fs::path folder = item->data(kFolderRole).toString().toStdString();
    QMenu menu(this);
    menu.addAction(QStringLiteral("Open"), this, [this, folder] {
        // openSelected() works on the selection, so the clicked row has to become the whole
        // selection first.
        list_.setSelection({folder});
        list_.openSelected();
    });
    menu.addAction(QStringLiteral("Show in File Manager"), this, [folder] { filemanager::revealInFileManager({folder}); });
    menu.addSeparator();
    QAction* trash = menu.addAction(QStringLiteral("Move to Trash"), this, [this, folder] {
        // A row inside a larger selection asks about the whole selection.
        if (!list_.selection().contains(folder))
            list_.setSelection({folder});
        confirmTrash();
    });
    trash->setEnabled(!list_.busy(folder));
    menu.exec(rows_->viewport()->mapToGlobal(at));
}

void RecordingsPage::confirmTrash()
{
    // Nothing deletable means nothing to ask, and a box held in confirmation_ keeps repeated key
    // presses from opening a second one.
    if (list_.deletable().empty() || confirmation_)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, list_.confirmationTitle(), list_.confirmationTitle(),
                                QMessageBox::NoButton, this);
    box->setInformativeText(list_.confirmationMessage());
    QPushButton* move = box->addButton(QStringLiteral("Move to Trash"), QMessageBox::DestructiveRole);
    move->setAccessibleName(QStringLiteral("Move to Trash"));
    box->addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter by habit moves nothing.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // trash() works out the deletable folders anew, so a recording that became busy while the
    // question was open is left where it is.
    connect(box, &QMessageBox::buttonClicked, this, [this, move](QAbstractButton* clicked) {
        if (clicked == move)
            list_.trash();
    });
    confirmation_ = box;
    // open() returns at once, which is why the box lives on the heap, deletes itself on closing
    // and answers through the connection above.
    box->open();
}

// Catches the keys when the focus is on the page or on a child that passes them up; the list's own
// keys are taken in eventFilter().
void RecordingsPage::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
        confirmTrash();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true ends the delivery of the key, so neither the list nor keyPressEvent() handles the
// same press again. Other events pass on to the list unchanged.
bool RecordingsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rows_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
            confirmTrash();
            return true;
        }
    }
    if (watched == rows_ && event->type() == QEvent::Resize)
        empty_->resize(rows_->viewport()->size());
    return QWidget::eventFilter(watched, event);
}

} // namespace qc::settingsui
