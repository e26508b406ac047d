#pragma once

#include <QProcess>
#include <QRect>

#include <optional>

namespace qc::test {

// A helper application started by a test says "ready X Y W H" on its standard output once its
// window is up: the rectangle it gives, or nothing when it said something else or nothing within
// 20 s.
inline std::optional<QRect> waitForReadyLine(QProcess& process)
{
    if (!process.waitForReadyRead(20000))
        return std::nullopt;
    const QList<QByteArray> words = process.readLine().trimmed().split(' ');
    if (words.size() != 5 || words[0] != "ready")
        return std::nullopt;
    return QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
}

} // namespace qc::test
