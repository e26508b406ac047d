// The panels not built yet say so instead of showing an empty card.
#include "editorui/panels/LookPanels.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qc::editorui {
namespace {

TEST(MissingPanelsTest, SubtitlesAndTranscriptSayTheyAreNotInThisVersion)
{
    for (LookPanel panel : {LookPanel::subtitles, LookPanel::transcript}) {
        QWidget holder;
        QWidget* body = makeLookPanel(panel, nullptr, nullptr, &holder);
        auto* label = qobject_cast<QLabel*>(body);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), "Subtitles and the transcript can't be edited in this version of Quellcast yet.");
        EXPECT_EQ(label->accessibleName(), label->text());
    }
}

} // namespace
} // namespace qc::editorui
