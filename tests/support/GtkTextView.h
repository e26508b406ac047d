#pragma once

// A GTK 3 application with a focused text view (tests/capture/pointer/gtk-text-view.py) in a
// process of its own, at a scale of its own (GDK_SCALE), which says where it draws its caret
// after every move.

#include "support/BuildTree.h"
#include "support/ReadyLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qc::test {

// Where GTK itself draws the caret, in screen pixels.
struct DrawnCaret {
    int x = 0;
    int y = 0;
    int height = 0;
};

class GtkTextView {
public:
    struct Options {
        int scale = 1;           // GDK_SCALE
        int points = 14;         // the view's font size
        bool accessible = true;  // false: the application keeps off the accessibility bus
        bool greenCaret = false; // a green caret, for reading it back from recorded pictures
        QString size;            // "WxH", the window's size in GTK's units; empty: its default
    };

    explicit GtkTextView(int scale) : GtkTextView(Options{scale, 14, true, false, {}}) {}
    explicit GtkTextView(const Options& options)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GDK_SCALE", QString::number(options.scale));
        if (!options.accessible)
            environment.insert("NO_AT_BRIDGE", "1");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QString::fromStdString(sourceFile("tests/capture/pointer/gtk-text-view.py").string()),
                              QString::number(options.points)};
        if (options.greenCaret)
            arguments << "green";
        if (!options.size.isEmpty())
            arguments << options.size;
        process_.start("/usr/bin/python3", arguments);
    }
    ~GtkTextView()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    GtkTextView(const GtkTextView&) = delete;
    GtkTextView& operator=(const GtkTextView&) = delete;

    std::int32_t pid() const { return static_cast<std::int32_t>(process_.processId()); }
    // The view's frame in screen pixels once it has the keyboard.
    std::optional<QRect> waitUntilReady() { return waitForReadyLine(process_); }
    // The caret's place after the last move it told of.
    std::optional<DrawnCaret> caret()
    {
        while (process_.canReadLine()) {
            const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
            if (words.size() == 4 && words[0] == "caret")
                caret_ = DrawnCaret{words[1].toInt(), words[2].toInt(), words[3].toInt()};
        }
        return caret_;
    }
    // Takes in what the application has told since the last call.
    void poll() { process_.waitForReadyRead(0); }

private:
    QProcess process_;
    std::optional<DrawnCaret> caret_;
};

} // namespace qc::test
