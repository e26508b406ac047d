/*
 * Reads a client key URL, frames an event as an envelope and posts it with libcurl. An upload
 * parses the Dsn, derives the URL from it, then hands post() the body built by envelope().
 * Failures come back as optionals, but in opposite senses: an empty result from Dsn::parse() means
 * failure, while an empty one from post() means success.
 */
#include "services/crash/CrashService.h"

#include "base/Uuid.h"

#include <curl/curl.h>

#include <mutex>

#ifndef QC_CRASH_DSN
#define QC_CRASH_DSN ""
#endif

namespace qc::crash {
namespace {

bool isHex(std::string_view text, bool lowerOnly)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lowerOnly && c >= 'A' && c <= 'F')))
            return false;
    return true;
}

bool isLoopback(std::string_view host)
{
    // Drops the last colon and what follows: "localhost:8000" is compared as "localhost".
    const std::string_view name = host.substr(0, host.rfind(':') == std::string_view::npos ? host.size() : host.rfind(':'));
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

// Claims every byte as handled, since libcurl treats a smaller count as a write error. Without a
// callback it would print the answer to standard output.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

} // namespace

const StringSetting dsnSetting{"crashReportsDSN", QC_CRASH_DSN};

std::optional<Mode> modeFromRaw(const std::string& raw)
{
    if (raw == "ask")
        return Mode::ask;
    if (raw == "always")
        return Mode::always;
    return std::nullopt;
}

std::string rawValue(Mode mode) { return mode == Mode::always ? "always" : "ask"; }

std::optional<Dsn> Dsn::parse(std::string_view text)
{
    Dsn dsn;
    dsn.text = std::string(text);
    const auto schemeEnd = text.find("://");
    const auto at = text.find('@');
    // An "@" ahead of "://" would make the key's length below wrap around, so it is refused first.
    if (schemeEnd == std::string_view::npos || at == std::string_view::npos || at < schemeEnd)
        return std::nullopt;
    dsn.scheme = std::string(text.substr(0, schemeEnd));
    dsn.publicKey = std::string(text.substr(schemeEnd + 3, at - schemeEnd - 3));
    const std::string_view rest = text.substr(at + 1);
    // Splits at the last slash: "example.com:8000/42" gives the host "example.com:8000" and the
    // project "42". With a longer path, a slash stays in the host and the check below refuses it.
    const auto slash = rest.rfind('/');
    if (slash == std::string_view::npos || slash == 0)
        return std::nullopt;
    dsn.host = std::string(rest.substr(0, slash));
    dsn.projectId = std::string(rest.substr(slash + 1));
    // envelope() puts the whole text into JSON unescaped, so refusing quotes in the host matters
    // there too; the other parts are limited to fixed words, hexadecimal digits and decimal
    // digits.
    if ((dsn.scheme != "https" && dsn.scheme != "http") || dsn.publicKey.size() != 32 || !isHex(dsn.publicKey, true)
        || dsn.projectId.empty() || dsn.projectId.find_first_not_of("0123456789") != std::string::npos
        || dsn.host.find_first_of("/?#@ \"") != std::string::npos)
        return std::nullopt;
    return dsn;
}

std::string envelopeUrl(const Dsn& dsn, bool offline)
{
    const std::string path = "/api/" + dsn.projectId + "/envelope/";
    return offline ? "https://127.0.0.1:9" + path : dsn.scheme + "://" + dsn.host + path;
}

bool isEventId(std::string_view text) { return text.size() == 32 && isHex(text, false); }

std::string newEventId()
{
    std::string id = Uuid::make().string();
    // isEventId() accepts hexadecimal digits alone, so the dashes have to go.
    std::erase(id, '-');
    return id;
}

std::string envelope(std::string_view eventId, const Dsn& dsn, std::string_view sentAt, std::string_view eventJson)
{
    // Nothing is escaped here: callers must pass an id that isEventId() accepts and a plain
    // timestamp.
    std::string body = "{\"event_id\":\"" + std::string(eventId) + "\",\"dsn\":\"" + dsn.text + "\",\"sent_at\":\""
        + std::string(sentAt) + "\"}";
    // The length counts the event's bytes without the newline after it: {"a":1} gives 7.
    body += "\n{\"type\":\"event\",\"length\":" + std::to_string(eventJson.size()) + "}\n";
    body += eventJson;
    body += "\n";
    return body;
}

std::string authHeader(const Dsn& dsn)
{
    return "X-Sentry-Auth: Sentry sentry_version=7, sentry_key=" + dsn.publicKey + ", sentry_client=quellcast/1.0";
}

std::optional<std::string> post(const std::string& url, const Dsn& dsn, const std::string& body)
{
    static std::once_flag once;
    // Uploads can run on several threads at once, and curl_global_init() is not thread-safe
    // everywhere, so it runs exactly once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const bool https = url.starts_with("https://");
    if (!https && !(url.starts_with("http://") && isLoopback(url.substr(7, url.find('/', 7) - 7))))
        return std::string("the address is not an HTTPS address");

    CURL* curl = curl_easy_init();
    if (!curl)
        return std::string("the network library could not start");
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/x-sentry-envelope");
    headers = curl_slist_append(headers, authHeader(dsn).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    // Following redirects is off by default in libcurl, so a 302 answer ends as the failure
    // "status 302"; this limits the protocol should it be turned on.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so the body must outlive the transfer. The explicit size
    // below means it is not measured as a C string.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a threaded
    // program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);

    std::optional<std::string> failure;
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Checked before the status, which is 0 when no answer arrived.
    if (result != CURLE_OK)
        failure = curl_easy_strerror(result);
    else if (status < 200 || status > 299)
        failure = "status " + std::to_string(status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return failure;
}

} // namespace qc::crash
