/*
 * Runs the two steps of choosing an export: a modal sheet for the format, then a file dialog for
 * the destination. The sheet's tiles read and write one member, format_, through setFormat, which
 * keeps the description in step with them. The format is remembered only when Export is pressed,
 * while the clipboard switch writes its setting directly. The file dialog is a separate function
 * that takes the format as an argument, so the caller passes on what the accepted sheet holds.
 */
#include "editorui/export/ExportSheet.h"

#include "editor/export/ExportChoices.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/theme/Theme.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qc::editorui {

namespace {

// Plain C strings let the table below be constexpr; they become QStrings when the sheet is built.
struct Tile {
    media::ExportFormat format;
    const char* label;
    const char* symbol;
};
constexpr Tile kTiles[] = {{media::ExportFormat::h264, "MP4", "play.rectangle"},
                           {media::ExportFormat::hevc, "MP4 HEVC", "rectangle.compress.vertical"},
                           {media::ExportFormat::proRes, "ProRes", "film.stack"},
                           {media::ExportFormat::gif, "GIF", "photo.stack"}};

// H.264 and HEVC share one filter because both are saved as .mp4; they differ in codec, not in
// container.
QString fileFilter(media::ExportFormat format)
{
    switch (format) {
    case media::ExportFormat::h264:
    case media::ExportFormat::hevc:
        return QStringLiteral("MPEG-4 movie (*.mp4)");
    case media::ExportFormat::proRes:
        return QStringLiteral("QuickTime movie (*.mov)");
    case media::ExportFormat::gif:
        return QStringLiteral("GIF image (*.gif)");
    }
    // Reached only by a value outside the four formats. Without a default case, the compiler can
    // warn when a new format is not handled here.
    return {};
}

} // namespace

QString exportFormatDescription(media::ExportFormat format)
{
    switch (format) {
    case media::ExportFormat::h264:
        return QStringLiteral("H.264: plays everywhere (Slack, browsers, Windows, social sites).");
    case media::ExportFormat::hevc:
        return QStringLiteral("HEVC: about half the size, but older players and some sites can't play it.");
    case media::ExportFormat::proRes:
        return QStringLiteral("ProRes 422 .mov: large, for editing in another app.");
    case media::ExportFormat::gif:
        return QStringLiteral("Animated GIF, 15 fps, at most 960 px wide, no sound. Best for short clips.");
    }
    return {};
}

// The starting format is the one remembered from an earlier export. The tiles and the clipboard
// row are created in the body, so nothing may call setFormat before the tiles exist.
ExportSheet::ExportSheet(QWidget* parent)
    : QDialog(parent), format_(editor::rememberedExportFormat()), description_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)), export_(new QPushButton(QStringLiteral("Export\u2026"), this))
{
    setWindowTitle(QStringLiteral("Export"));
    setAccessibleName(QStringLiteral("Export"));
    setModal(true);
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* title = new QLabel(QStringLiteral("Export"), this);
    title->setFont(Theme::fTitle());
    column->addWidget(title);

    std::vector<ChoiceOption<media::ExportFormat>> options;
    for (const Tile& tile : kTiles)
        options.push_back({tile.format, QString::fromUtf8(tile.label), QString::fromUtf8(tile.symbol)});
    // A picked tile goes through setFormat rather than straight into format_, so the description
    // changes with it. The lambdas capture the sheet, which is also the tiles' parent and so
    // outlives them.
    tiles_ = ChoiceTiles::make<media::ExportFormat>(
        Binding<media::ExportFormat>{[this] { return format_; }, [this](const media::ExportFormat& f) { setFormat(f); }},
        options, 2, this);
    tiles_->setAccessibleName(QStringLiteral("Format"));
    column->addWidget(tiles_);

    QFont small = font();
    small.setPixelSize(12);
    description_->setFont(small);
    description_->setWordWrap(true);
    description_->setTextFormat(Qt::PlainText);
    QPalette dim = description_->palette();
    dim.setColor(QPalette::WindowText, Theme::text2());
    description_->setPalette(dim);
    column->addWidget(description_);

    // This binding captures nothing from the sheet: it reads and writes the stored setting itself,
    // so neither button has to save it.
    clipboard_ = new ToggleRow(QStringLiteral("Copy to the clipboard when done"),
                               QStringLiteral("Paste the file straight into a chat, an email or a folder."),
                               Binding<bool>{[] { return editor::copiesExportToClipboard(); },
                                             [](const bool& on) { editor::setCopiesExportToClipboard(on); }},
                               this);
    column->addWidget(clipboard_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(export_);
    column->addLayout(buttons);
    // Qt's own buttons get the ring the sheet's other controls show.
    coverWithFocusRing(cancel_, Shape::rounded(4));
    coverWithFocusRing(export_, Shape::rounded(4));
    export_->setDefault(true);
    export_->setAutoDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one takes
    // over Return. Turning that off here leaves Export as the default even while Cancel has the
    // focus.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(export_, &QPushButton::clicked, this, [this] {
        // Stored before accept() closes the sheet, so the setting is already up to date when the
        // caller goes on.
        editor::rememberExportFormat(format_);
        accept();
    });
    // The format does not change here; the call fills in the description, which is still empty,
    // and refreshes the tiles. It must come after both have been set up.
    setFormat(format_);
    // The sheet opens on its default action, so Return exports at once.
    export_->setFocus(Qt::OtherFocusReason);
}

// format_ is set first because the tiles' binding reads it when they are refreshed. Nothing is
// stored for next time here, so trying out tiles and then cancelling leaves the remembered format
// alone.
void ExportSheet::setFormat(media::ExportFormat format)
{
    format_ = format;
    description_->setText(exportFormatDescription(format));
    description_->setAccessibleName(description_->text());
    tiles_->refresh();
}

std::optional<std::filesystem::path> askExportDestination(QWidget* parent, const std::filesystem::path& folder,
                                                          const std::string& proposedName,
                                                          media::ExportFormat format)
{
    QFileDialog dialog(parent, QStringLiteral("Export"), QString::fromStdString((folder / proposedName).string()),
                       fileFilter(format));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension is passed with its length, so it need not end in a null character. Qt adds it
    // to a typed name that has none.
    dialog.setDefaultSuffix(QString::fromUtf8(media::fileExtension(format).data(),
                                              int(media::fileExtension(format).size())));
    dialog.selectFile(QString::fromStdString(proposedName));
    // exec() blocks until the dialog closes. Cancelling and accepting without a file give the same
    // empty result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

} // namespace qc::editorui
