/*
 * Builds a small tree of recordings in a temporary folder and drives the chooser without showing
 * it: select a path, accept, then look at the result, the choice and the current folder. The steps
 * build on each other, as the second selection happens in the folder the first one entered.
 */
#include "ui-kit/dialogs/RecordingChooser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace qc {
namespace {

// The chooser starts in the recordings folder; a package is opened as one item, while an
// ordinary folder is gone into to look for recordings.
TEST(RecordingChooser, OpensPackagesAndGoesIntoFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString recordings = root.filePath("Recordings");
    ASSERT_TRUE(QDir().mkpath(recordings + "/Demo.quellcast"));
    ASSERT_TRUE(QDir().mkpath(recordings + "/Older/Talk.quellcast"));

    RecordingChooser chooser(nullptr, recordings.toStdString());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(chooser.directory()).canonicalPath(), QDir(recordings).canonicalPath());

    chooser.selectFile(recordings + "/Older");
    chooser.accept();
    EXPECT_EQ(chooser.result(), QDialog::Rejected) << "an ordinary folder is no recording";
    EXPECT_FALSE(chooser.chosen());
    EXPECT_EQ(QDir(chooser.directory()).canonicalPath(), QDir(recordings + "/Older").canonicalPath());

    chooser.selectFile(recordings + "/Older/Talk.quellcast");
    chooser.accept();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // The choice is optional, so it must be present before the next check reads it.
    ASSERT_TRUE(chooser.chosen());
    EXPECT_EQ(QDir(QString::fromStdString(chooser.chosen()->string())).canonicalPath(),
              QDir(recordings + "/Older/Talk.quellcast").canonicalPath());

    // A trailing slash and upper case do not matter, but the name needs the suffix with its dot.
    EXPECT_TRUE(RecordingChooser::isPackage("/a/Demo.quellcast/"));
    EXPECT_TRUE(RecordingChooser::isPackage("Demo.QUELLCAST"));
    EXPECT_FALSE(RecordingChooser::isPackage("/a/quellcast"));
}

} // namespace
} // namespace qc
