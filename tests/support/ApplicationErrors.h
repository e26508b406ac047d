#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace qc::test {

// What an application started by a test prints on its standard error. It goes to a file, read
// back once the application has quit: a pipe left unread while a case waits could fill and
// stall it.
class ApplicationErrors {
public:
    // Before the process starts.
    void attach(QProcess& process) const { process.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr"))); }

    // Once the process has quit: echoes what it printed, and fails the case when that holds Qt's
    // word for an object used or destroyed away from its own thread, up to the application's end.
    void check() const
    {
        QFile file(dir_.filePath(QStringLiteral("stderr")));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const std::string errors = file.readAll().toStdString();
        std::fputs(errors.c_str(), stderr);
        for (const char* sentence : {"from another thread", "in a different thread"})
            EXPECT_EQ(errors.find(sentence), std::string::npos) << "the application said:\n" << errors;
    }

private:
    QTemporaryDir dir_;
};

} // namespace qc::test
