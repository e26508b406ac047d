/*
 * Converts between the sixteen raw bytes of a Uuid and Qt's QUuid, which does the generating,
 * parsing and printing. Both directions use the RFC 4122 byte order, so the bytes stand in the
 * order the text shows them.
 */
#include "base/Uuid.h"

#include <QByteArray>
#include <QUuid>

#include <cstring>

namespace qc {
namespace {

Uuid fromQt(const QUuid& q)
{
    Uuid id;
    const QByteArray raw = q.toRfc4122();
    std::memcpy(id.bytes.data(), raw.constData(), id.bytes.size());
    return id;
}

QUuid toQt(const Uuid& id)
{
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(id.bytes.data()),
                                             qsizetype(id.bytes.size())));
}

// Our own namespace for name-based identifiers, so they never collide with other programs'.
const QUuid nameSpace = QUuid::fromString(u"6F1C2B0E-8D5A-4E7B-9C3D-2A4F6E8B1D07");

} // namespace

Uuid Uuid::make()
{
    return fromQt(QUuid::createUuid());
}

Uuid Uuid::fromName(std::string_view name)
{
    // The result depends on the namespace as much as on the name: changing nameSpace changes every
    // identifier made from text.
    return fromQt(QUuid::createUuidV5(nameSpace,
                                      QByteArray(name.data(), qsizetype(name.size()))));
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    // Qt also reads the 38-character form in braces; the length check keeps it out.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid q = QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size())));
    if (q.isNull()) {
        // The all-zero identifier is valid text; anything else that reads as null is not.
        if (text != "00000000-0000-0000-0000-000000000000")
            return std::nullopt;
    }
    return fromQt(q);
}

std::string Uuid::string() const
{
    return toQt(*this).toString(QUuid::WithoutBraces).toUpper().toStdString();
}

bool Uuid::isNull() const
{
    for (auto b : bytes)
        if (b != 0)
            return false;
    return true;
}

} // namespace qc

std::size_t std::hash<qc::Uuid>::operator()(const qc::Uuid& id) const noexcept
{
    // Multiplying before adding makes byte order count: after zeros, a final 1, 2 gives 133 and 2,
    // 1 gives 263. Overflow simply wraps.
    std::size_t h = 0;
    for (auto b : id.bytes)
        h = h * 131 + b;
    return h;
}
