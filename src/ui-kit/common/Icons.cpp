#include "ui-kit/common/Icons.h"

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <memory>

namespace qc {

namespace {

// Drawn on a grid where 16 units are one point of the size asked for. "%C" is the colour,
// "%O" its opacity and "%W" the stroke width of the weight.
struct Symbol {
    const char* name;
    double width;
    double height;
    const char* body;
};

constexpr Symbol kSymbols[] = {
    {"questionmark.circle", 20, 20,
     R"(<circle cx="10" cy="10" r="8.4" fill="none" stroke="%C" stroke-opacity="%O" stroke-width="%W"/>)"
     R"(<path d="M7.7 7.8 A2.35 2.35 0 1 1 11.3 9.8 C10.5 10.3 10 10.8 10 11.7 V12.1" fill="none" stroke="%C" )"
     R"(stroke-opacity="%O" stroke-width="%W" stroke-linecap="round"/>)"
     R"(<circle cx="10" cy="14.6" r="1.05" fill="%C" fill-opacity="%O"/>)"},
    {"arrow.counterclockwise", 18, 20,
     R"(<path d="M2.6 11 A6.4 6.4 0 1 0 9 4.6" fill="none" stroke="%C" stroke-opacity="%O" stroke-width="%W" )"
     R"(stroke-linecap="round"/>)"
     R"(<path d="M11.3 2.2 L8.8 4.6 L11.3 7" fill="none" stroke="%C" stroke-opacity="%O" stroke-width="%W" )"
     R"(stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"chevron.up.chevron.down", 12, 20,
     R"(<path d="M2.6 7.6 L6 4.2 L9.4 7.6 M2.6 12.4 L6 15.8 L9.4 12.4" fill="none" stroke="%C" stroke-opacity="%O" )"
     R"(stroke-width="%W" stroke-linecap="round" stroke-linejoin="round"/>)"},
};

const Symbol* find(const QString& name)
{
    for (const Symbol& s : kSymbols)
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

double strokeWidth(QFont::Weight weight)
{
    if (weight >= QFont::Bold) return 2.5;
    if (weight >= QFont::DemiBold) return 2.2;
    if (weight >= QFont::Medium) return 1.9;
    return 1.6;
}

QSvgRenderer* renderer(const Symbol& s, QFont::Weight weight, const QColor& colour)
{
    // The screens draw a handful of symbol, weight and colour combinations over and over.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const QString key = QStringLiteral("%1|%2|%3").arg(QLatin1String(s.name)).arg(int(weight)).arg(colour.rgba(), 0, 16);
    auto it = cache.find(key);
    if (it != cache.end()) return it->get();
    // Colours that animate pass through many opacities; keep the cache from growing without end.
    if (cache.size() > 512) cache.clear();
    QByteArray body(s.body);
    body.replace("%C", colour.name(QColor::HexRgb).toLatin1());
    body.replace("%O", QByteArray::number(colour.alphaF(), 'f', 4));
    body.replace("%W", QByteArray::number(strokeWidth(weight), 'f', 2));
    const QByteArray svg = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ") +
                           QByteArray::number(s.width) + ' ' + QByteArray::number(s.height) + "\">" + body + "</svg>";
    auto r = std::make_shared<QSvgRenderer>(svg);
    QSvgRenderer* raw = r.get();
    cache.insert(key, std::move(r));
    return raw;
}

}  // namespace

bool Icons::has(const QString& name) { return find(name) != nullptr; }

QSizeF Icons::size(const QString& name, double points)
{
    const Symbol* s = find(name);
    if (!s) return {0, 0};
    return {s->width * points / 16.0, s->height * points / 16.0};
}

void Icons::paint(QPainter& painter, const QRectF& box, const QString& name, double points, QFont::Weight weight,
                  const QColor& colour)
{
    const Symbol* s = find(name);
    if (!s) {
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qWarning("No symbol named \"%s\" is drawn by this build; it is left blank.", qPrintable(name));
        }
        return;
    }
    const QSizeF sz = size(name, points);
    const QRectF target(box.center() - QPointF(sz.width() / 2, sz.height() / 2), sz);
    renderer(*s, weight, colour)->render(&painter, target);
}

}  // namespace qc
