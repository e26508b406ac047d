// Prints what a screen reader finds of one application on the accessibility bus: every object
// as "<role>\t<name>\t<description>\t<state bits in hex>\t<actions, comma-separated>", one a line;
// with --extents after the application's name, a sixth field "<x>,<y>,<width>,<height>" gives where
// the object is in pixels of the screen. A test of a window runs it as a process of its own,
// since an application that asked itself would wait for its own answer.
#include "shell/joined/ScreenReader.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "accessible-tree: give the application's name\n");
        return 2;
    }
    qc::test::ScreenReader reader;
    if (!reader.connected()) {
        std::fprintf(stderr, "accessible-tree: no accessibility bus\n");
        return 1;
    }
    const bool extents = argc > 2 && QByteArray(argv[2]) == "--extents";
    for (const auto& node : reader.detailedNodes(QString::fromLocal8Bit(argv[1]))) {
        const auto flat = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' ')); };
        std::printf("%u\t%s\t%s\t%llx\t%s", node.role, flat(node.name).toUtf8().constData(),
                    flat(node.description).toUtf8().constData(), static_cast<unsigned long long>(node.states),
                    node.actions.join(QLatin1Char(',')).toUtf8().constData());
        if (extents) {
            const auto box = reader.extents(node);
            if (box)
                std::printf("\t%d,%d,%d,%d", (*box)[0], (*box)[1], (*box)[2], (*box)[3]);
            else
                std::printf("\t");
        }
        std::printf("\n");
    }
    return 0;
}
