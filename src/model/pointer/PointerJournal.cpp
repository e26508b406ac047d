#include "model/pointer/PointerJournal.h"

#include "base/log/Log.h"
#include "model/pointer/JsonText.h"
#include "model/pointer/TakeMovie.h"
#include "model/pointer/TrackBounds.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qc {
namespace {

// The first line of every journal: what it is and the version of its entries.
constexpr std::string_view kHeader = "{\"quellcastPointerJournal\":1}\n";

// A journal holds about 60 bytes for every pointer sample, so an hour of a fast mouse is a few
// hundred megabytes; far beyond that, the file is not ours.
constexpr std::uintmax_t kLargestJournal = std::uintmax_t(2) << 30;

void appendNumber(std::string& out, double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

void appendNumber(std::string& out, std::int64_t value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

// `{"<kind>":[a,b,…]}` for the entries that come by the hundred a second.
template <class... Numbers>
std::string numbersLine(std::string_view kind, Numbers... numbers)
{
    std::string line;
    line.reserve(80);
    line += "{\"";
    line += kind;
    line += "\":[";
    bool first = true;
    ((line += first ? "" : ",", first = false, appendNumber(line, numbers)), ...);
    line += "]}\n";
    return line;
}

std::optional<std::string> jsonLine(std::string_view kind, const nlohmann::json& value)
{
    auto text = compactJsonText(nlohmann::json{{std::string(kind), value}});
    if (!text)
        return std::nullopt; // a number that is not finite: the entry is worth nothing
    *text += '\n';
    return text;
}

// The fast path for the entry that makes up nearly all of a journal: `{"s":[t,x,y,c]}`.
std::optional<CursorSample> sampleLine(std::string_view line)
{
    constexpr std::string_view prefix = "{\"s\":[";
    if (line.substr(0, prefix.size()) != prefix || line.substr(line.size() >= 2 ? line.size() - 2 : 0) != "]}")
        return std::nullopt;
    const char* at = line.data() + prefix.size();
    const char* end = line.data() + line.size() - 2;
    double values[3];
    for (double& value : values) {
        const auto read = std::from_chars(at, end, value);
        if (read.ec != std::errc() || read.ptr == end || *read.ptr != ',')
            return std::nullopt;
        at = read.ptr + 1;
    }
    std::int64_t cursor = 0;
    const auto read = std::from_chars(at, end, cursor);
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return CursorSample{values[0], values[1], values[2], cursor};
}

double number(const nlohmann::json& value)
{
    if (!value.is_number())
        throw std::invalid_argument("not a number");
    return value.get<double>();
}

std::int64_t integer(const nlohmann::json& value)
{
    if (!value.is_number_integer())
        throw std::invalid_argument("not a whole number");
    return value.get<std::int64_t>();
}

template <class T>
T record(const nlohmann::json& value)
{
    auto decoded = T::fromJson(value);
    if (!decoded)
        throw std::invalid_argument(decoded.error());
    return std::move(*decoded);
}

ClickEvent clickOf(const nlohmann::json& value)
{
    if (!value.is_array() || value.size() != 4)
        throw std::invalid_argument("not a press");
    return ClickEvent{number(value[0]), number(value[1]), number(value[2]), integer(value[3])};
}

// Reads one entry into `contents`; throws, having changed nothing, when the line is not an entry
// this version knows.
void readEntry(const nlohmann::json& entry, PointerJournal::Contents& contents)
{
    if (!entry.is_object() || entry.size() != 1)
        throw std::invalid_argument("not an entry");
    const auto only = entry.begin();
    const std::string& kind = only.key();
    const nlohmann::json& value = only.value();
    TakeRecords& r = contents.records;
    TakeFrame& take = contents.take;
    const auto seen = [&contents](double t) {
        if (std::isfinite(t))
            contents.lastTime = std::max(contents.lastTime, t);
    };
    if (kind == "s") {
        if (!value.is_array() || value.size() != 4)
            throw std::invalid_argument("not a sample");
        r.samples.push_back({number(value[0]), number(value[1]), number(value[2]), integer(value[3])});
        seen(r.samples.back().t);
    } else if (kind == "c") {
        r.clicks.push_back(clickOf(value));
        seen(r.clicks.back().t);
    } else if (kind == "r") {
        r.releases.push_back(clickOf(value));
        seen(r.releases.back().t);
    } else if (kind == "k") {
        if (!value.is_array() || value.size() != 2)
            throw std::invalid_argument("not a key");
        const double t = number(value[0]);
        const std::int64_t kindValue = integer(value[1]);
        r.keys.push_back(t);
        r.keyKinds.push_back(kindValue);
        seen(t);
    } else if (kind == "caret") {
        r.carets.push_back(record<CaretSample>(value));
        seen(r.carets.back().t);
    } else if (kind == "app") {
        r.apps.push_back(record<AppSwitch>(value));
        seen(r.apps.back().t);
    } else if (kind == "target") {
        r.clickTargets.push_back(record<ClickTarget>(value));
        seen(r.clickTargets.back().t);
    } else if (kind == "cursor") {
        auto info = record<CursorImageInfo>(value);
        // A shape's id is its place in the list; an entry out of place is no shape of this take.
        if (info.id != static_cast<std::int64_t>(r.cursors.size()))
            throw std::invalid_argument("a pointer shape out of order");
        r.cursors.push_back(std::move(info));
    } else if (kind == "take") {
        if (!value.is_object())
            throw std::invalid_argument("not a take");
        const double width = number(value.at("screenWidth"));
        const double height = number(value.at("screenHeight"));
        take.captureMode = value.at("captureMode").get<std::string>();
        take.screenWidth = width;
        take.screenHeight = height;
    } else if (kind == "screenScale") {
        take.screenScale = number(value);
    } else if (kind == "audioTracks") {
        take.audioTracks = value.get<std::vector<std::string>>();
        contents.knowsAudioTracks = true;
    } else if (kind == "firstScreenFrame") {
        take.firstScreenFrame = number(value);
        contents.knowsFirstScreenFrame = true;
        seen(take.firstScreenFrame);
    } else if (kind == "firstCameraFrame") {
        take.firstCameraFrame = number(value);
    } else if (kind == "paused") {
        const double t = number(value);
        contents.pausedSince = t; // its end comes with the "pause" entry, or never
        seen(t);
    } else if (kind == "pause") {
        if (!value.is_array() || value.size() != 2)
            throw std::invalid_argument("not a pause");
        const std::pair<double, double> span{number(value[0]), number(value[1])};
        // Kept as it was written, whatever its span: the record made of it keeps only pauses
        // that have a length on the movie, and counts the others as left out.
        take.pauses.push_back(span);
        if (contents.pausedSince && *contents.pausedSince == span.first)
            contents.pausedSince.reset();
        seen(span.second);
    } else if (kind == "quellcastPointerJournal") {
        // The header.
    } else {
        throw std::invalid_argument("an entry of another version");
    }
}

} // namespace

PointerJournal::PointerJournal(std::filesystem::path file, int fd, std::unique_ptr<files::FileLock> lock)
    : file_(std::move(file)), fd_(fd), lock_(std::move(lock))
{
}

Result<std::unique_ptr<PointerJournal>, std::string> PointerJournal::create(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail("The pointer journal \u201c" + file.string() + "\u201d couldn't be created: "
                    + std::strerror(errno) + ".");
    // Never waits: the file is new, nobody else knows it yet.
    auto lock = std::make_unique<files::FileLock>(file, std::chrono::milliseconds(0));
    std::unique_ptr<PointerJournal> journal(new PointerJournal(file, fd, std::move(lock)));
    journal->append(std::string(kHeader));
    journal->flush();
    return journal;
}

PointerJournal::~PointerJournal()
{
    flush();
    if (fd_ >= 0)
        ::close(fd_);
}

void PointerJournal::append(std::string line)
{
    std::lock_guard lock(mutex_);
    if (!failed_ && fd_ >= 0)
        pending_ += line;
}

void PointerJournal::writePending()
{
    std::size_t done = 0;
    while (done < pending_.size() && !failed_) {
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A full disk or a file-size limit: the take goes on, and its record is still
            // written whole when it ends; only a crash after this point loses the rest.
            failed_ = true;
            Log::write("pointer journal: could not write to \"" + file_.string() + "\": "
                       + std::strerror(n < 0 ? errno : EIO)
                       + "; the pointer record is written when the take ends, not as it runs");
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    pending_.clear();
}

void PointerJournal::flush()
{
    std::lock_guard lock(mutex_);
    if (!pending_.empty() && fd_ >= 0)
        writePending();
}

void PointerJournal::remove()
{
    std::lock_guard lock(mutex_);
    pending_.clear();
    failed_ = true;
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    lock_.reset();
}

void PointerJournal::discard()
{
    remove();
    std::lock_guard lock(mutex_);
    std::error_code ec;
    for (const auto& picture : pictures_)
        std::filesystem::remove(picture, ec);
    pictures_.clear();
}

void PointerJournal::take(double screenWidth, double screenHeight, std::string_view captureMode)
{
    if (auto line = jsonLine("take", {{"screenWidth", screenWidth},
                                      {"screenHeight", screenHeight},
                                      {"captureMode", std::string(captureMode)}}))
        append(std::move(*line));
}

void PointerJournal::screenScale(double pixelsPerPoint)
{
    if (auto line = jsonLine("screenScale", pixelsPerPoint))
        append(std::move(*line));
}

void PointerJournal::audioTracks(const std::vector<std::string>& names)
{
    if (auto line = jsonLine("audioTracks", names))
        append(std::move(*line));
}

void PointerJournal::firstScreenFrame(double t)
{
    if (auto line = jsonLine("firstScreenFrame", t))
        append(std::move(*line));
}

void PointerJournal::firstCameraFrame(double t)
{
    if (auto line = jsonLine("firstCameraFrame", t))
        append(std::move(*line));
}

void PointerJournal::pauseBegan(double t)
{
    if (auto line = jsonLine("paused", t))
        append(std::move(*line));
}

void PointerJournal::pause(double start, double end)
{
    append(numbersLine("pause", start, end));
}

void PointerJournal::sample(const CursorSample& s)
{
    append(numbersLine("s", s.t, s.x, s.y, s.cursor));
}

void PointerJournal::click(const ClickEvent& e)
{
    append(numbersLine("c", e.t, e.x, e.y, e.button));
}

void PointerJournal::release(const ClickEvent& e)
{
    append(numbersLine("r", e.t, e.x, e.y, e.button));
}

void PointerJournal::key(double t, std::int64_t kind)
{
    append(numbersLine("k", t, kind));
}

void PointerJournal::caret(const CaretSample& caret)
{
    if (auto line = jsonLine("caret", caret.toJson()))
        append(std::move(*line));
}

void PointerJournal::app(const AppSwitch& app)
{
    if (auto line = jsonLine("app", app.toJson()))
        append(std::move(*line));
}

void PointerJournal::target(const ClickTarget& target)
{
    if (auto line = jsonLine("target", target.toJson()))
        append(std::move(*line));
}

void PointerJournal::cursor(const CursorImageInfo& info, std::string_view png)
{
    // The picture first: an entry never names a picture that is not in the package.
    const auto picture = file_.parent_path() / info.file;
    if (auto written = files::writeAtomically(picture, png); !written) {
        Log::write("pointer journal: " + written.error());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pictures_.push_back(picture);
    }
    if (auto line = jsonLine("cursor", info.toJson()))
        append(std::move(*line));
}

PointerJournal::Contents PointerJournal::parse(std::string_view text)
{
    Contents contents;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            // What follows the last line break was being written when the take ended.
            if (at < text.size())
                ++contents.skipped;
            break;
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            continue;
        if (auto sample = sampleLine(line)) {
            contents.records.samples.push_back(*sample);
            if (std::isfinite(sample->t))
                contents.lastTime = std::max(contents.lastTime, sample->t);
            ++contents.entries;
            continue;
        }
        try {
            readEntry(nlohmann::json::parse(line), contents);
            ++contents.entries;
        } catch (const std::exception&) {
            ++contents.skipped;
        }
    }
    return contents;
}

CursorTrack PointerJournal::track(Contents contents)
{
    TakeFrame take = std::move(contents.take);
    if (!contents.knowsFirstScreenFrame) {
        // No picture was written: the record keeps the pointer on its own first sample's clock.
        double first = contents.lastTime;
        for (const auto& s : contents.records.samples)
            first = std::min(first, s.t);
        take.firstScreenFrame = first;
    }
    // Only a pause the take was still in when it ended runs on, to the journal's last entry; a
    // finished pause keeps the end it was written with.
    if (contents.pausedSince)
        take.pauses.emplace_back(*contents.pausedSince, std::max(*contents.pausedSince, contents.lastTime));
    return trackOnVideoClock(std::move(contents.records), take);
}

std::optional<PointerJournal::EndedEarly> PointerJournal::takeEndedEarly(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return std::nullopt;
    const auto text = files::readFile(file, 4096);
    std::filesystem::remove(file, ec);
    if (!text)
        return std::nullopt;
    const auto note = nlohmann::json::parse(*text, nullptr, false);
    if (!note.is_object())
        return std::nullopt;
    EndedEarly ended;
    const auto kept = note.find("kept");
    if (kept != note.end() && kept->is_number() && std::isfinite(kept->get<double>()))
        ended.kept = std::max(0.0, kept->get<double>());
    for (auto [key, count] : {std::pair{"leftOut", &ended.leftOut}, std::pair{"unreadable", &ended.unreadable}})
        if (const auto found = note.find(key); found != note.end() && found->is_number_unsigned())
            *count = found->get<std::size_t>();
    return ended;
}

bool PointerJournal::isLeftOver(const std::filesystem::path& journal)
{
    std::error_code ec;
    if (!std::filesystem::exists(journal, ec))
        return false;
    files::FileLock lock(journal, std::chrono::milliseconds(0));
    return lock.held();
}

namespace {

// The record a journal's contents make for the take whose movie is at `movie`: only what lies on
// the movie, with the movie's sound track names when the journal never said them. Reading and
// folding both make it here, so every reader of a killed take sees one record. `length`, when
// given, receives the movie's length, or the record's last sample time when the movie has none.
BoundedTrack recordFor(PointerJournal::Contents contents, const std::filesystem::path& movie,
                       double* length = nullptr)
{
    // A take killed before its sound tracks were named still has them in its movie.
    const TakeMovie facts = readTakeMovie(movie);
    if (!contents.knowsAudioTracks && facts.soundTracks)
        contents.take.audioTracks = *facts.soundTracks;
    BoundedTrack bounded = withinMovie(PointerJournal::track(std::move(contents)), facts.duration, facts.pixels);
    if (length)
        *length = facts.duration ? *facts.duration
                                 : (bounded.track.samples.empty() ? 0 : std::max(0.0, bounded.track.samples.back().t));
    return bounded;
}

} // namespace

std::optional<CursorTrack> PointerJournal::read(const std::filesystem::path& journal, const std::filesystem::path& movie)
{
    files::FileLock lock(journal, std::chrono::milliseconds(0));
    if (!lock.held())
        return std::nullopt;
    const auto text = files::readFile(journal, kLargestJournal);
    if (!text) {
        Log::write("pointer journal: \"" + journal.string() + "\" couldn't be read: " + text.error().message());
        return std::nullopt;
    }
    return recordFor(parse(*text), movie).track;
}

bool PointerJournal::fold(const std::filesystem::path& journal, const std::filesystem::path& record,
                          const std::filesystem::path& movie, std::string* failure)
{
    std::error_code ec;
    if (!std::filesystem::exists(journal, ec))
        return false;
    // A take that still runs holds the lock: its journal is not ours to touch.
    files::FileLock lock(journal, std::chrono::milliseconds(0));
    if (!lock.held())
        return false;
    if (std::filesystem::exists(record, ec)) {
        // The take finished but ended before its journal was removed.
        std::filesystem::remove(journal, ec);
        return false;
    }
    const auto text = files::readFile(journal, kLargestJournal);
    if (!text) {
        Log::write("pointer journal: \"" + journal.string() + "\" couldn't be read: " + text.error().message());
        return false;
    }
    Contents contents = parse(*text);
    const std::size_t skipped = contents.skipped;
    double kept = 0;
    auto [made, leftOut] = recordFor(std::move(contents), movie, &kept);
    const std::size_t samples = made.samples.size();
    if (auto written = made.write(record); !written) {
        Log::write("pointer journal: the record of an unfinished take couldn't be written: " + written.error().message);
        if (failure)
            *failure = written.error().message;
        return false;
    }
    std::filesystem::remove(journal, ec);
    // The note the package's window tells from; without it the take opens as a whole one.
    const nlohmann::json note{{"kept", kept}, {"leftOut", leftOut}, {"unreadable", skipped}};
    if (auto noted = files::writeAtomically(record.parent_path() / endedEarlyFileName, note.dump()); !noted)
        Log::write("pointer journal: " + noted.error());
    const double until = made.samples.empty() ? 0 : made.samples.back().t;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", until);
    Log::write("pointer journal: the record of an unfinished take in \"" + record.parent_path().string()
               + "\" was made from its journal: " + std::to_string(samples) + " samples up to " + seconds + " s"
               + (leftOut ? ", " + std::to_string(leftOut) + " entries outside the movie's time, not finite or pauses of no length left out"
                          : std::string())
               + (skipped ? ", " + std::to_string(skipped) + " unreadable lines left out" : std::string()));
    return true;
}

} // namespace qc
