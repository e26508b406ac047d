/*
 * Builds the row from a path label, two buttons and a hidden problem sentence, and stores the
 * folder that is picked. The row holds no copy of the setting: refresh() reads it again and
 * redraws from it. Both ways of storing a choice take the same steps: clear the old problem, write
 * the setting, refresh the row, then emit changed().
 */
#include "settingsui/RecordingsFolderRow.h"

#include "base/folders/StandardLocations.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"
#include "settingsui/FolderChoice.h"
#include "settingsui/MiddleElidedLabel.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qc::settingsui {

namespace fs = std::filesystem;

RecordingsFolderRow::RecordingsFolderRow(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(plainLabel(QStringLiteral("New recordings go to"), kitFont(12), Theme::text2(), this));
    path_ = new MiddleElidedLabel(this);
    // Set before any text, because the label measures with the font it has when the text is
    // fitted.
    path_->setFont(kitFont(12));
    // The stretch gives the path all the width the other parts leave over.
    line->addWidget(path_, 1);
    change_ = new StyledButton({QString::fromUtf8("Change\u2026")}, std::make_shared<QuietButtonStyle>(), this);
    change_->setAccessibleName(QStringLiteral("Change the recordings folder"));
    change_->setFocusPolicy(Qt::StrongFocus);
    line->addWidget(change_);
    standard_ = new StyledButton({QString()}, std::make_shared<QuietButtonStyle>(), this);
    standard_->setFocusPolicy(Qt::StrongFocus);
    line->addWidget(standard_);
    column->addLayout(line);
    problem_ = plainLabel(QString(), kitFont(11.5), Theme::danger(), this);
    problem_->setWordWrap(true);
    // Hidden is the state problem() reads as "nothing refused", so the row has to start this way.
    problem_->hide();
    column->addWidget(problem_);

    connect(change_, &QAbstractButton::clicked, this, &RecordingsFolderRow::choose);
    connect(standard_, &QAbstractButton::clicked, this, &RecordingsFolderRow::useStandard);
    // Fills in the path and the standard button's label, so it runs after both widgets exist.
    refresh();
}

// Leaves the problem sentence alone and emits nothing, so it can be called at any time without
// setting off a reload.
void RecordingsFolderRow::refresh()
{
    const fs::path current = RecordingsFolder::current();
    const QString whole = QString::fromStdString(current.string());
    path_->setFullText(displayPath(current, files::homeFolder()));
    path_->setToolTip(whole);
    // The accessible name set by setFullText is the "~" form; the description adds the whole path.
    path_->setAccessibleDescription(whole);
    // Named from the real standard folder, which follows the desktop's Videos folder.
    const QString standard = QStringLiteral("Use ") + displayPath(RecordingsFolder::standard(), files::homeFolder());
    standard_->setLabel({standard});
    standard_->setAccessibleName(standard);
    // Picking the standard folder by hand stores an empty text too, so the button also disappears
    // then.
    standard_->setVisible(!SettingsStore::application().get(RecordingsFolder::setting).empty());
}

void RecordingsFolderRow::choose()
{
    QFileDialog dialog(window(), QStringLiteral("New recordings will be saved in this folder."),
                       QString::fromStdString(RecordingsFolder::current().string()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Use This Folder"));
    // exec() waits here until the dialog closes. After a cancel the setting and an earlier problem
    // sentence stay as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    useFolder(dialog.selectedFiles().first().toStdString());
}

bool RecordingsFolderRow::useFolder(const fs::path& folder)
{
    // Checked before anything is stored, so a refusal leaves the setting and the shown path
    // unchanged.
    if (const auto problem = folderProblem(folder)) {
        problem_->setText(*problem);
        problem_->setAccessibleName(*problem);
        problem_->show();
        return false;
    }
    problem_->hide();
    problem_->clear();
    SettingsStore::application().set(RecordingsFolder::setting, storedChoice(folder));
    // Comes before the signal, so listeners find the row already up to date.
    refresh();
    emit changed();
    return true;
}

void RecordingsFolderRow::useStandard()
{
    problem_->hide();
    problem_->clear();
    SettingsStore::application().set(RecordingsFolder::setting, "");
    refresh();
    emit changed();
}

QString RecordingsFolderRow::shownPath() const { return path_->fullText(); }

std::optional<QString> RecordingsFolderRow::problem() const
{
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the window isn't shown.
    return problem_->isHidden() ? std::nullopt : std::optional<QString>(problem_->text());
}

} // namespace qc::settingsui
