// Every look panel of the editor window at the size it opens: each text has the room it needs
// (a wrapped text the height its width asks for, a single line its whole width), no two texts
// of a row overlap, no section holds an empty band, and a picture of each panel is kept for a
// person to look at.
#include "RealInput.h"

#include "editorui/window/LookColumn.h"
#include "model/pointer/CursorTrack.h"
#include "support/EventLoop.h"
#include "ui-kit/panels/PanelSection.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextLayout>
#include <QScrollArea>

namespace qc::editorui::test {
namespace {

class EditorPanels : public EditorWindowTest {};

QString panelName(LookPanel panel)
{
    switch (panel) {
    case LookPanel::text: return QStringLiteral("text");
    case LookPanel::canvas: return QStringLiteral("canvas");
    case LookPanel::cursor: return QStringLiteral("cursor");
    case LookPanel::webcam: return QStringLiteral("webcam");
    case LookPanel::audio: return QStringLiteral("audio");
    case LookPanel::subtitles: return QStringLiteral("subtitles");
    case LookPanel::transcript: return QStringLiteral("transcript");
    }
    return QStringLiteral("panel");
}

// What is wrong with the texts shown under `root`, one sentence a fault.
std::vector<std::string> textFaults(QWidget* root)
{
    std::vector<std::string> faults;
    std::vector<QLabel*> shown;
    for (auto* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->width() <= 0)
            continue;
        shown.push_back(label);
        const QString what = QStringLiteral("\"%1\"").arg(label->text().left(48));
        const QMargins margins = label->contentsMargins();
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                faults.push_back(QStringLiteral("%1 needs %2 px of height and has %3").arg(what).arg(needed).arg(label->height()).toStdString());
        } else {
            const int needed = label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right();
            if (needed > label->width() && label->textFormat() == Qt::PlainText)
                faults.push_back(QStringLiteral("%1 needs %2 px of width and has %3").arg(what).arg(needed).arg(label->width()).toStdString());
        }
        // Cut by its parent: the label reaches past the widget that holds it.
        if (QWidget* parent = label->parentWidget(); parent && !qobject_cast<QScrollArea*>(parent->parentWidget())) {
            const QRect inParent = label->geometry();
            if (!parent->rect().contains(inParent))
                faults.push_back(QStringLiteral("%1 reaches past its row (%2 in %3 x %4)")
                                     .arg(what)
                                     .arg(QStringLiteral("%1,%2 %3x%4").arg(inParent.x()).arg(inParent.y()).arg(inParent.width()).arg(inParent.height()))
                                     .arg(parent->width())
                                     .arg(parent->height())
                                     .toStdString());
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect a(shown[i]->mapTo(root, QPoint(0, 0)), shown[i]->size());
            const QRect b(shown[j]->mapTo(root, QPoint(0, 0)), shown[j]->size());
            if (a.intersects(b) && !shown[i]->isAncestorOf(shown[j]) && !shown[j]->isAncestorOf(shown[i]))
                faults.push_back(QStringLiteral("\"%1\" overlaps \"%2\"")
                                     .arg(shown[i]->text().left(40), shown[j]->text().left(40))
                                     .toStdString());
        }
    return faults;
}

// Sections taller than what they show: an empty band between their last text or control and
// their closing line.
std::vector<std::string> emptyBands(QWidget* root)
{
    std::vector<std::string> faults;
    for (auto* widget : root->findChildren<QWidget*>()) {
        auto* section = dynamic_cast<PanelSection*>(widget);
        if (!section || !section->isVisibleTo(root))
            continue;
        // The lowest drawn thing: a shown widget with nothing shown inside it.
        int lowest = 0;
        for (auto* inner : section->findChildren<QWidget*>()) {
            if (!inner->isVisibleTo(section) || inner->height() == 0)
                continue;
            bool leaf = true;
            for (auto* child : inner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                leaf = leaf && !child->isVisibleTo(section);
            if (leaf)
                lowest = std::max(lowest, inner->mapTo(section, QPoint(0, inner->height())).y());
        }
        const int band = section->height() - PanelSection::kPadding - lowest;
        if (band > 2) {
            const auto* title = section->findChild<QLabel*>();
            faults.push_back("the section \"" + (title ? title->text().toStdString() : std::string()) + "\" has an empty band of " +
                             std::to_string(band) + " px under its rows");
        }
    }
    return faults;
}

// The texts shown under `root`, in order: what a change of the rows' texts changes.
QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root))
            texts << label->text();
    for (auto* button : root->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(root))
            texts << button->text() << button->accessibleName();
    return texts;
}

TEST_F(EditorPanels, EveryPanelsTextsFitTheirRows)
{
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    spec.webcam = std::pair{320, 240};
    // The pointer record says when the camera started, which makes the recording one with a
    // webcam.
    ASSERT_NO_FATAL_FAILURE(open(spec, [](const RecordingProject& project) {
        const auto file = project.url(RecordingProject::DataFile::cursor);
        auto track = CursorTrack::read(file);
        ASSERT_TRUE(track);
        track->cameraOffset = 0;
        ASSERT_TRUE(track->write(file));
    }));
    ASSERT_TRUE(editor().hasCamera());
    ASSERT_TRUE(spinUntil([&] { return editor().isLoaded(); }));
    LookColumn* look = window->look();
    const QString scale = window->devicePixelRatioF() > 1.5 ? QStringLiteral("-scale2") : QString();
    for (LookPanel panel : look->offered()) {
        SCOPED_TRACE(panelName(panel).toStdString());
        if (look->panel() != panel || !look->cardOpen())
            look->button(panel)->click();
        ASSERT_TRUE(spinUntil([&] { return look->panel() == panel && look->cardOpen(); }));
        // Laid out: a panel's rows take their sizes on later turns of the event loop, late on a
        // busy machine. A fault that stays is reported below.
        qc::test::waitUntilSettled([&] { return textFaults(look).empty() && emptyBands(look).empty(); }, 20);
        for (const std::string& fault : textFaults(look))
            ADD_FAILURE() << fault;
        for (const std::string& fault : emptyBands(look))
            ADD_FAILURE() << fault;
        keepScreenshot(window->grab().toImage(), QStringLiteral("panel-") + panelName(panel) + scale);

        // The rows that change their texts: path editing in the Cursor panel, the face switch
        // in the Webcam panel (the split layout shows it).
        QAbstractButton* change = nullptr;
        for (auto* button : look->findChildren<QAbstractButton*>())
            if (button->isVisible() && (button->accessibleName() == QStringLiteral("Edit Cursor Path") ||
                                        button->accessibleName() == QStringLiteral("Centre on my face")))
                change = button;
        if (!change)
            continue;
        const QString changed = change->accessibleName();
        const QStringList before = shownTexts(look);
        change->click();
        EXPECT_TRUE(spinUntil([&] { return shownTexts(look) != before; })) << changed.toStdString() << " changed no text";
        qc::test::waitUntilSettled([&] { return textFaults(look).empty(); }, 20);
        for (const std::string& fault : textFaults(look))
            ADD_FAILURE() << "after " << changed.toStdString() << ": " << fault;
        keepScreenshot(window->grab().toImage(), QStringLiteral("panel-") + panelName(panel) + QStringLiteral("-changed") + scale);
        if (editor().isKeyframeMode())
            editor().toggleKeyframeMode();
    }
}

TEST_F(EditorPanels, TheStatusPillWrapsALongSentenceInsteadOfCuttingItsEnds)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string sentence =
        "The clips changed while you were dragging, so the trim was not applied. Drag again to trim, or undo "
        "the last change with Ctrl+Z and drag the clip's end once more to the place you want it to end.";
    editor().setStatus(sentence);
    QLabel* pill = window->preview()->statusPill();
    ASSERT_TRUE(spinUntil([&] { return pill->isVisible() && pill->text().toStdString() == sentence; }));
    qc::test::waitUntilSettled(
        [&] { return window->preview()->rect().contains(pill->geometry()) && textFaults(window->preview()).empty(); }, 20);
    EXPECT_EQ(pill->text().toStdString(), sentence);
    EXPECT_TRUE(window->preview()->rect().contains(pill->geometry()));
    for (const std::string& fault : textFaults(window->preview()))
        ADD_FAILURE() << fault;
    keepScreenshot(window->grab().toImage(),
                   QStringLiteral("status-long") + (window->devicePixelRatioF() > 1.5 ? QStringLiteral("-scale2") : QString()));
    // A path wraps as a whole: no line ends in one of its slashes. The words before the path
    // are as many as leave room on the first line for its first slash, not for its first name.
    const int room = pill->contentsRect().width() - 2 * pill->margin();
    const QFontMetricsF metrics(pill->font());
    QString before = QStringLiteral("Kept in");
    while (metrics.horizontalAdvance(before + QStringLiteral(" /home")) <= room)
        before += QStringLiteral(" it");
    ASSERT_LE(metrics.horizontalAdvance(before + QStringLiteral(" /")), room);
    const std::string withPath = before.toStdString() + " /home/someone/Videos/Quellcast/Demo.quellcast. Close the windows "
                                 "that show it, then try again.";
    editor().setStatus(withPath);
    ASSERT_TRUE(spinUntil([&] { return pill->isVisible() && pill->accessibleName().toStdString() == withPath; }));
    qc::test::waitUntilSettled([&] { return pill->height() > 2 * pill->fontMetrics().lineSpacing(); }, 20);
    {
        QTextLayout layout(pill->text(), pill->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(pill->contentsRect().width() - 2 * pill->margin());
            lines << pill->text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
        }
        layout.endLayout();
        EXPECT_GT(lines.size(), 1) << "the sentence did not wrap in " << room << " px";
        for (const QString& line : lines)
            EXPECT_FALSE(line.endsWith(QLatin1Char('/'))) << "a line ends in a path's slash: " << line.toStdString();
    }
    // A short one is a single line again.
    editor().setStatus("Exported to Demo.gif");
    qc::test::waitUntilSettled([&] {
        return pill->text() == QStringLiteral("Exported to Demo.gif") &&
               pill->height() < 2 * pill->fontMetrics().lineSpacing() + 4;
    }, 20);
    EXPECT_EQ(pill->text(), QStringLiteral("Exported to Demo.gif"));
    EXPECT_LT(pill->height(), 2 * pill->fontMetrics().lineSpacing() + 4);
    for (const std::string& fault : textFaults(window->preview()))
        ADD_FAILURE() << fault;
}

} // namespace
} // namespace qc::editorui::test
