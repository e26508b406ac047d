#pragma once

#include "platform/settings/Setting.h"

#include <optional>
#include <string>
#include <string_view>

namespace qc::crash {

// Whether consented reports need asking each time or go out on their own.
enum class Mode { ask, always };
std::optional<Mode> modeFromRaw(const std::string& raw);
std::string rawValue(Mode mode);
inline constexpr EnumSetting<Mode> modeSetting{"crashReports", Mode::ask, modeFromRaw, rawValue};

// The service's client key URL; starts as the value the program was built with.
extern const StringSetting dsnSetting;

// A client key URL: "<scheme>://<public key>@<host>[:port]/<project id>", the key being 32
// lower-case hexadecimal digits.
struct Dsn {
    std::string text;
    std::string scheme;
    std::string publicKey;
    std::string host; // with the port, when one is given
    std::string projectId;

    static std::optional<Dsn> parse(std::string_view text);
};

// Where envelopes go: "<scheme>://<host>/api/<project id>/envelope/"; with `offline`, an
// address on this machine where nothing answers, so every upload fails.
std::string envelopeUrl(const Dsn& dsn, bool offline);

// Whether a text is an event id: 32 hexadecimal digits.
bool isEventId(std::string_view text);
// A fresh event id.
std::string newEventId();

// One upload's body: the envelope header, the item header and the event.
std::string envelope(std::string_view eventId, const Dsn& dsn, std::string_view sentAt, std::string_view eventJson);
std::string authHeader(const Dsn& dsn);

// Posts one envelope; none on success (a 2xx answer), else why: the transport's error or
// "status <code>". Only HTTPS leaves the machine; plain HTTP is allowed to this machine
// alone. Blocks; any thread.
std::optional<std::string> post(const std::string& url, const Dsn& dsn, const std::string& body);

} // namespace qc::crash
