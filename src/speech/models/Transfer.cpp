/*
 * Fetches addresses with libcurl into a file or into memory, and computes SHA-256 digests with
 * libsodium. transferToFile() and fetchBody() each fill a Sink and hand it to perform(), which
 * checks the address, runs the blocking transfer and turns its end into a status or a failure.
 * Meanwhile curl calls onData() and onProgress() with that same Sink. Curl reports little more
 * than that a callback stopped it, so the callbacks leave the reason in the Sink's flags for
 * perform() to read afterwards.
 */
#include "speech/models/Transfer.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace qc::speech {

// Kept out of the header so that code using Sha256 doesn't have to include libsodium.
struct Sha256::State {
    crypto_hash_sha256_state s;
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    crypto_hash_sha256_init(&state_->s);
}

Sha256::~Sha256() = default;

void Sha256::add(const void* bytes, std::size_t size)
{
    crypto_hash_sha256_update(&state_->s, static_cast<const unsigned char*>(bytes), size);
}

// Finalising uses up the state, so this is called once, after the last add().
std::string Sha256::hex()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_->s, digest);
    std::string out;
    // Room for two digits and the terminating zero; the padding in %02x keeps a byte of 10 as
    // "0a", so the text has two digits for every byte.
    char two[3];
    for (unsigned char b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

namespace {

void initialiseOnce()
{
    // Global set-up has to come before the first handle, and several download threads may get here
    // together; call_once makes the others wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer's callbacks work on. The pointers are borrowed and must stay valid until
// perform() returns; null ones are skipped. maxBytes starts at 0, so a caller that leaves it unset
// refuses any body that isn't empty.
struct Sink {
    std::FILE* file = nullptr;
    std::string* memory = nullptr;
    Sha256* hash = nullptr;
    std::uint64_t written = 0;
    std::uint64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const SpeechControl* control = nullptr;
    const std::function<void(double)>* progress = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before anything is stored, so the limit is never passed, even in part. With a limit
    // of 1,000 and 900 bytes written, a block of 200 is refused whole and 900 remain.
    if (sink->written + n > sink->maxBytes) {
        sink->tooLarge = true;
        // Returning a count other than the one offered makes curl stop with a write error.
        return 0;
    }
    if (sink->file && std::fwrite(data, 1, n, sink->file) != n) {
        sink->writeFailed = true;
        return 0;
    }
    if (sink->memory)
        sink->memory->append(data, n);
    // Hashed only after the file took the whole block, so the digest covers no bytes that fwrite
    // refused.
    if (sink->hash)
        sink->hash->add(data, n);
    sink->written += n;
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<Sink*>(user);
    // Curl calls this at intervals even when no data arrives, so a stalled download can be
    // cancelled too.
    if (sink->control && sink->control->cancelled())
        return 1; // aborts the transfer
    // The total is 0 until a length is known, which would divide by zero; calling an empty
    // function object would throw. With 50 of 200 bytes in, the report is 0.25.
    if (total > 0 && sink->progress && *sink->progress)
        (*sink->progress)(double(now) / double(total));
    return 0;
}

struct Parsed {
    std::string scheme;
    std::string host;
};

std::optional<Parsed> parse(const std::string& url)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* scheme = nullptr;
    char* host = nullptr;
    Parsed out;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme)
        out.scheme = scheme;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
        out.host = host;
    // Curl allocates both strings, so they go back through curl_free, which accepts the null left
    // by a failed query.
    curl_free(scheme);
    curl_free(host);
    return out;
}

Result<long, SpeechFailure> perform(const std::string& url, Sink& sink)
{
    if (!downloadAllowed(url))
        return fail(SpeechFailure::of(SpeechFailure::Kind::notHosted));
    initialiseOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return fail(SpeechFailure::otherError("The download couldn't start. Try again."));
    const bool local = url.starts_with("http://");
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, local ? "http" : "https");
    // Model hosts redirect to their content servers; a redirect may never leave HTTPS.
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, local ? 0L : 1L);
    // The check at the top sees only the first address; this option holds for the ones a redirect
    // leads to.
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    // Keeps curl from using signals for its timeouts, which would affect the whole process while
    // other threads run.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Quellcast");
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Tested first, so a cancel wins over any other outcome, even when it arrives just after the
    // last byte.
    if (code == CURLE_ABORTED_BY_CALLBACK || (sink.control && sink.control->cancelled()))
        return fail(SpeechFailure::cancel());
    // Both flags come before the general code check, where they would read as a plain write error
    // and lose their reason.
    if (sink.tooLarge)
        return fail(SpeechFailure::of(SpeechFailure::Kind::corrupt));
    if (sink.writeFailed)
        return fail(SpeechFailure::otherError("The download couldn't be written to disk. Check that the disk has free space."));
    if (code == CURLE_PARTIAL_FILE)
        return fail(SpeechFailure::of(SpeechFailure::Kind::corrupt));
    if (code != CURLE_OK) {
        const auto parsed = parse(url);
        const std::string host = parsed ? parsed->host : url;
        // The buffer starts zeroed, so an empty one means curl left no detail and the code's
        // general text is used.
        const std::string reason = error[0] ? error : curl_easy_strerror(code);
        return fail(SpeechFailure::otherError("The download from " + host + " failed (" + reason
                                              + "). Check your connection and try again."));
    }
    // An HTTP error is not a failure here: a 404 comes back as the status 404, with its body
    // already delivered to the sink, so callers must check the number.
    return status;
}

} // namespace

bool downloadAllowed(const std::string& url)
{
    const auto parsed = parse(url);
    if (!parsed)
        return false;
    return parsed->scheme == "https" || (parsed->scheme == "http" && parsed->host == "127.0.0.1");
}

std::string joinedURL(const std::string& base, const std::string& name)
{
    return base.ends_with('/') ? base + name : base + "/" + name;
}

Result<long, SpeechFailure> transferToFile(const std::string& url, const std::filesystem::path& destination,
                                           Sha256* hash, const SpeechControl* control,
                                           const std::function<void(double)>& progress, TransferLimits limits)
{
    // Append mode keeps what the file already holds. The byte limit and the hash see only what
    // this transfer adds: with 100 bytes present and 50 fetched, the file has 150 and written is
    // 50.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(destination.c_str(), "ab"), std::fclose);
    if (!file)
        return fail(SpeechFailure::otherError("The download couldn't be saved in " + destination.parent_path().string()
                                              + ". Check that the folder can be written to."));
    Sink sink;
    sink.file = file.get();
    sink.hash = hash;
    sink.maxBytes = limits.maxBytes;
    sink.control = control;
    sink.progress = &progress;
    auto status = perform(url, sink);
    // Buffered bytes may meet a full disk only now, and fclose's result is not looked at. An
    // earlier failure keeps its own reason.
    if (std::fflush(file.get()) != 0 && status)
        return fail(SpeechFailure::otherError("The download couldn't be written to disk. Check that the disk has free space."));
    return status;
}

Result<std::pair<long, std::string>, SpeechFailure> fetchBody(const std::string& url, const SpeechControl* control,
                                                              std::uint64_t maxBytes)
{
    std::string body;
    Sink sink;
    sink.memory = &body;
    sink.maxBytes = maxBytes;
    sink.control = control;
    auto status = perform(url, sink);
    // On failure the part of the body already received is dropped.
    if (!status)
        return fail(status.error());
    return std::pair{*status, std::move(body)};
}

} // namespace qc::speech
