// Prints what a screen reader finds of one application on the accessibility bus: every object
// as "<role>\t<name>\t<description>\t<state bits in hex>\t<actions, comma-separated>", one a line;
// with --extents after the application's name, a sixth field "<x>,<y>,<width>,<height>" gives where
// the object is in pixels of the screen. With --text <name> <role> instead, the text of the
// first object of that name and role, a character a line: "<offset>\t<x>,<y>,<width>,<height>\t<the
// offset told at the box's middle>", in pixels of the screen. With --place <object path>, where
// the object at that path is, "<x>,<y>,<width>,<height>" (a popup's entry, which the tree leaves
// out, is reached so by its path, as a reader told of its focus reaches it). A test of a window runs it as a
// process of its own, since an application that asked itself would wait for its own answer.
#include "shell/joined/ScreenReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cstdio>
#include <vector>

namespace {

// The reply's integers, whether sent as arguments of their own or as one list.
std::vector<int> integers(const QDBusMessage& reply)
{
    std::vector<int> values;
    if (reply.type() != QDBusMessage::ReplyMessage) return values;
    QVariantList arguments = reply.arguments();
    if (arguments.size() == 1 && arguments.first().canConvert<QDBusArgument>()) {
        const QDBusArgument list = arguments.first().value<QDBusArgument>();
        arguments.clear();
        if (list.currentType() == QDBusArgument::ArrayType) {
            list.beginArray();
            while (!list.atEnd()) arguments << qdbus_cast<QVariant>(list);
            list.endArray();
        }
    }
    for (const QVariant& value : arguments) values.push_back(value.toInt());
    return values;
}

int printText(const qc::test::ScreenReader& reader, const QString& application, const QString& name, unsigned role)
{
    const QString text = QStringLiteral("org.a11y.atspi.Text");
    for (const auto& node : reader.nodes(application)) {
        if (node.name != name || node.role != role) continue;
        QDBusMessage count = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                            QStringLiteral("Get"));
        count << text << QStringLiteral("CharacterCount");
        const QDBusMessage counted = reader.bus().call(count, QDBus::Block, qc::test::kBusAnswerMilliseconds);
        if (counted.type() != QDBusMessage::ReplyMessage || counted.arguments().isEmpty()) continue;
        const int characters = counted.arguments().first().value<QDBusVariant>().variant().toInt();
        for (int offset = 0; offset < characters; ++offset) {
            QDBusMessage box = QDBusMessage::createMethodCall(node.service, node.path, text, QStringLiteral("GetCharacterExtents"));
            box << offset << 0u; // screen coordinates
            const std::vector<int> b = integers(reader.bus().call(box, QDBus::Block, qc::test::kBusAnswerMilliseconds));
            if (b.size() != 4) return 1;
            QDBusMessage at = QDBusMessage::createMethodCall(node.service, node.path, text, QStringLiteral("GetOffsetAtPoint"));
            at << b[0] + b[2] / 2 << b[1] + b[3] / 2 << 0u;
            const std::vector<int> told = integers(reader.bus().call(at, QDBus::Block, qc::test::kBusAnswerMilliseconds));
            std::printf("%d\t%d,%d,%d,%d\t%d\n", offset, b[0], b[1], b[2], b[3], told.empty() ? -1 : told.front());
        }
        return 0;
    }
    return 1;
}

} // namespace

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
    if (argc > 3 && QByteArray(argv[2]) == "--place") {
        const auto nodes = reader.nodes(QString::fromLocal8Bit(argv[1]));
        if (nodes.empty()) return 1;
        qc::test::ScreenReader::Node node;
        node.service = nodes.front().service;
        node.path = QString::fromLatin1(argv[3]);
        const auto box = reader.extents(node);
        if (!box) return 1;
        std::printf("%d,%d,%d,%d\n", (*box)[0], (*box)[1], (*box)[2], (*box)[3]);
        return 0;
    }
    if (argc > 4 && QByteArray(argv[2]) == "--text")
        return printText(reader, QString::fromLocal8Bit(argv[1]), QString::fromUtf8(argv[3]), QByteArray(argv[4]).toUInt());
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
