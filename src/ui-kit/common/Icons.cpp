/*
 * Turns symbol names into SVG icons drawn in any colour, size and line weight. The first lookup
 * loads a map and its icon files from the program's resources into a table that stays unchanged
 * afterwards. Painting finds the symbol there, rewrites its SVG text for the colour and weight,
 * and keeps the parsed renderer for reuse. Names without an icon take no space and draw nothing.
 */
#include "ui-kit/common/Icons.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <memory>
#include <vector>

namespace qc {

namespace {

// The icons' grid is 24 units; drawn at 1.2 times the point size, their usual 2-unit inset
// leaves a symbol about as tall as the text beside it.
constexpr double kBoxPerPoint = 1.2;

struct Symbol {
    QString icon;
    bool filled = false;
    QByteArray svg;
};

struct SymbolSet {
    QHash<QString, Symbol> byName;
    QStringList order;
};

SymbolSet load()
{
    SymbolSet set;
    QFile map(QStringLiteral(":/qc/symbols/symbols.map"));
    if (!map.open(QIODevice::ReadOnly)) {
        qWarning("The symbol map is missing from this build; symbols are shown as their labels.");
        return set;
    }
    for (const QByteArray& raw : map.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A line holds a symbol name, an icon file name and optionally the word "filled", split at
        // whitespace; a line with fewer than two fields is skipped.
        if (fields.size() < 2) continue;
        Symbol s;
        s.icon = QString::fromLatin1(fields[1]);
        s.filled = fields.size() > 2 && fields[2] == "filled";
        QFile svg(QStringLiteral(":/qc/symbols/icons/%1.svg").arg(s.icon));
        // A symbol whose file cannot be opened stays out of the table, so has() answers false and
        // its label is used.
        if (!svg.open(QIODevice::ReadOnly)) continue;
        s.svg = svg.readAll();
        const QString name = QString::fromLatin1(fields[0]);
        set.order.push_back(name);
        // If a name appears twice, the later line wins here, while the order list holds it twice.
        set.byName.insert(name, std::move(s));
    }
    return set;
}

const SymbolSet& symbols()
{
    static const SymbolSet set = load();
    return set;
}

const Symbol* find(const QString& name)
{
    const auto& all = symbols().byName;
    auto it = all.constFind(name);
    // The pointer stays valid because the table is static and does not change after loading.
    return it == all.constEnd() ? nullptr : &*it;
}

// The icon drawn in an opaque colour; the colour's opacity is applied when it is painted, so
// that filled shapes and their outlines do not double up where they overlap.
QSvgRenderer* renderer(const QString& name, const Symbol& s, QFont::Weight weight, const QColor& colour)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    // Leaves out the alpha, so a colour at 50% and at 100% opacity shares one renderer.
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(int(weight)).arg(colour.rgb(), 0, 16);
    auto it = cache.find(key);
    if (it != cache.end()) return it->get();
    // Clearing destroys the cached renderers, so a returned pointer must be used at once and not
    // kept across another call.
    if (cache.size() > 1024) cache.clear();
    const QByteArray ink = colour.name(QColor::HexRgb).toLatin1();
    QByteArray svg = s.svg;
    // These are plain text replacements: an icon takes on the colour and width only where its
    // attributes are spelled exactly like this.
    svg.replace("stroke=\"currentColor\"", "stroke=\"" + ink + "\"");
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(Icons::strokeWidth(weight), 'f', 2) + "\"");
    if (s.filled) svg.replace("fill=\"none\"", "fill=\"" + ink + "\"");
    auto r = std::make_shared<QSvgRenderer>(svg);
    QSvgRenderer* raw = r.get();
    cache.insert(key, std::move(r));
    return raw;
}

}  // namespace

bool Icons::has(const QString& name) { return !name.isEmpty() && find(name) != nullptr; }

QStringList Icons::names() { return symbols().order; }

QSizeF Icons::size(const QString& name, double points)
{
    if (!has(name)) return {0, 0};
    return {points * kBoxPerPoint, points * kBoxPerPoint};
}

double Icons::strokeWidth(QFont::Weight weight)
{
    // Checked from heaviest to lightest, so a weight between two steps takes the lower one's
    // width; anything under Normal gets 1.5.
    if (weight >= QFont::Bold) return 2.5;
    if (weight >= QFont::DemiBold) return 2.25;
    if (weight >= QFont::Medium) return 2.0;
    if (weight >= QFont::Normal) return 1.75;
    return 1.5;
}

void Icons::paint(QPainter& painter, const QRectF& box, const QString& name, double points, QFont::Weight weight,
                  const QColor& colour)
{
    const Symbol* s = name.isEmpty() ? nullptr : find(name);
    if (!s) {
        // Remembers names already reported, since a repaint would otherwise log the same warning
        // again.
        static QSet<QString> reported;
        if (!name.isEmpty() && !reported.contains(name)) {
            reported.insert(name);
            qWarning("No icon stands for the symbol \"%s\"; its label is shown instead.", qPrintable(name));
        }
        return;
    }
    if (colour.alpha() == 0) return;
    const QSizeF sz = size(name, points);
    const QRectF target(box.center() - QPointF(sz.width() / 2, sz.height() / 2), sz);
    painter.save();
    // Multiplies with the opacity already set: 0.5 on the painter and a colour at 0.5 draw at
    // 0.25.
    painter.setOpacity(painter.opacity() * colour.alphaF());
    renderer(name, *s, weight, colour)->render(&painter, target);
    painter.restore();
}

}  // namespace qc
