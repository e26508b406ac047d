/*
 * Builds the row of controls above the editor and keeps it in step with the editor model and the
 * window's export job. Clicks go out to the host, the model or the job, while Export only emits a
 * signal and leaves the sheet to the window. State comes back the other way: the model's history
 * fields lead to followHistory, and the job's signals to followExport. Both read the current state
 * afresh rather than trust what a signal carries, so they can run at any time and in either order.
 */
#include "editorui/window/EditorToolbar.h"

#include "editor/export/ExportJob.h"
#include "editor/model/EditorModel.h"
#include "editorui/model/EditorShortcuts.h"
#include "editorui/model/PercentText.h"
#include "editorui/window/EditorWindowHost.h"
#include "editorui/window/ProjectTitle.h"
#include "platform/filemanager/FileManager.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/ProgressBar.h"
#include "ui-kit/common/SymbolButton.h"
#include "ui-kit/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace qc::editorui {

namespace {

// `help` is the tooltip, `name` what screen readers call the button (its keys are in the help).
QAbstractButton* iconButton(const QString& symbol, const QString& name, const QString& help, QWidget* parent)
{
    // StrongFocus lets Tab as well as a click reach the button, so the toolbar can be worked from
    // the keyboard.
    auto* button = new SymbolButton(symbol, 15, QFont::Medium, Theme::text1(), parent);
    button->setToolTip(plainToolTip(help));
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(30, 28);
    return button;
}

} // namespace

// The job and the host are kept by reference and not owned, so both must still be there whenever a
// control is used. The title's callback captures the host itself and returns its answer, the
// sentence of what went wrong or none, straight to the title.
EditorToolbar::EditorToolbar(std::shared_ptr<editor::EditorModel> editor, editor::ExportJob& exports,
                             EditorWindowHost& host, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), exports_(exports),
      newRecording_(iconButton(QStringLiteral("record.circle"), QStringLiteral("New Recording"), QStringLiteral("New Recording"), this)),
      showInFiles_(iconButton(QStringLiteral("folder"), QStringLiteral("Show Recording in the File Manager"),
                                QStringLiteral("Show Recording in the File Manager"), this)),
      title_(new ProjectTitle([&host](const std::string& name) { return host.rename(name); }, this)),
      undo_(iconButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo"), QStringLiteral("Undo (Ctrl+Z)"), this)),
      redo_(iconButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("Redo"), QStringLiteral("Redo (Ctrl+Shift+Z)"), this)),
      export_(new StyledButton(ButtonLabel(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up")),
                               std::make_shared<PrimaryButtonStyle>(Theme::accent(), 28), this)),
      exporting_(new QWidget(this)), bar_(new ProgressBar(exporting_)), percent_(new QLabel(exporting_)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), exporting_))
{
    // The fixed 44 points less the margins of 8 above and below leave 28, which is the height of
    // the icon buttons and the height given to the Export style. Change one and the others have to
    // follow.
    setFixedHeight(kHeight);
    setAccessibleName(QStringLiteral("Toolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(4);
    row->addWidget(newRecording_);
    row->addWidget(showInFiles_);
    // This stretch and its twin after the title share the spare width equally. The title therefore
    // sits midway between the two button groups, not in the exact middle of the window, and moves
    // when the right group changes width.
    row->addStretch(1);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addSpacing(10);
    export_->setAccessibleName(QStringLiteral("Export"));
    export_->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(export_);

    // Bar, percentage and Cancel live in one container, so that followExport can show or hide them
    // with a single call.
    auto* progressRow = new QHBoxLayout(exporting_);
    progressRow->setContentsMargins(12, 0, 0, 0);
    progressRow->setSpacing(8);
    // Screen readers hear the bar in tenths: one event for each percent was still enough, on a
    // busy machine, for the reader to drop the sentence that ends the export.
    bar_->setFixedWidth(90);
    bar_->setFixedHeight(6);
    bar_->setAccessibleName(QStringLiteral("Export progress"));
    QFont digits = font();
    digits.setPixelSize(12);
    digits.setStyleHint(QFont::Monospace);
    percent_->setFont(digits);
    // A fixed width with right alignment keeps the bar and Cancel still while the figure gains
    // digits.
    percent_->setFixedWidth(34);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setTextFormat(Qt::PlainText);
    QPalette percentColours = percent_->palette();
    percentColours.setColor(QPalette::WindowText, Theme::text2());
    percent_->setPalette(percentColours);
    // Named, so that it says nothing as its text changes: the bar's value is the same figure.
    percent_->setAccessibleName(QStringLiteral("Percent exported"));
    cancel_->setAccessibleName(QStringLiteral("Cancel the export"));
    progressRow->addWidget(bar_);
    progressRow->addWidget(percent_);
    progressRow->addWidget(cancel_);
    row->addWidget(exporting_);

    connect(newRecording_, &QAbstractButton::clicked, this, [&host] { host.newRecording(); });
    connect(showInFiles_, &QAbstractButton::clicked, this,
            [this] {
                // The folder is read from the model at each click, not kept from construction. If
                // it can't be revealed, the status sentence is made from its parent folder.
                const auto& folder = editor_->project().folder;
                if (!filemanager::revealInFileManager({folder}))
                    editor_->setStatus(filemanager::cannotRevealSentence(folder.parent_path()));
            });
    connect(undo_, &QAbstractButton::clicked, this, [this] { editor_->undo(); });
    connect(redo_, &QAbstractButton::clicked, this, [this] { editor_->redo(); });
    connect(export_, &QAbstractButton::clicked, this, &EditorToolbar::exportRequested);
    // Cancel only asks the job to stop; the row goes back to Export when the job's own signals
    // report it.
    connect(cancel_, &QAbstractButton::clicked, this, [this] { exports_.cancel(); });
    connect(editor_.get(), &editor::EditorModel::changed, this, [this](editor::EditorModel::Field field) {
        if (field == editor::EditorModel::Field::canUndo || field == editor::EditorModel::Field::canRedo)
            followHistory();
    });
    connect(&exports_, &editor::ExportJob::exportingChanged, this, &EditorToolbar::followExport);
    connect(&exports_, &editor::ExportJob::progressChanged, this, &EditorToolbar::followExport);
    // The signals tell of changes only, so the state that already holds is read once here.
    followHistory();
    followExport();
}

void EditorToolbar::followHistory()
{
    undo_->setEnabled(editor_->canUndo());
    redo_->setEnabled(editor_->canRedo());
}

// Serves both of the job's signals. Export and the progress row are never meant to show together:
// the layout gives a hidden widget no room, so one takes the other's place at the end of the row.
// The bar and the label are set from the same progress value.
void EditorToolbar::followExport()
{
    const bool running = exports_.isExporting();
    export_->setVisible(!running);
    exporting_->setVisible(running);
    bar_->setProgress(exports_.progress());
    percent_->setText(percentText(exports_.progress()));
}

} // namespace qc::editorui
