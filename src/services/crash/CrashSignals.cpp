/*
 * Records a fatal signal or uncaught exception as a small text file and turns such a file into a
 * JSON event. installCrashHandlers() fills static buffers in advance, onFatalSignal() writes them
 * out as the process dies, and eventFromCrashFile() parses the result. onTerminate() notes the
 * exception and aborts, which leads into the same signal handler. The file holds "name value"
 * lines up to "stack", then one frame per line, so the writer and the parser must change together.
 */
#include "services/crash/CrashSignals.h"

#include "services/crash/CrashService.h"
#include "platform/files/ReadFile.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sstream>
#include <time.h>
#include <typeinfo>
#include <cxxabi.h>
#include <unistd.h>

namespace qc::crash {
namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler needs, made before any crash.
int folderFd = -1;
// Holds 32 digits, ".crash" and the terminating null, 39 bytes in all.
char fileName[48];
char header[2048];
std::size_t headerSize = 0;
char exceptionLine[1024];
std::atomic<std::size_t> exceptionSize{0};
std::atomic_flag writing = ATOMIC_FLAG_INIT;
// Lets the handler run even when the crash was a stack overflow and the normal stack has no room
// left.
char alternateStack[64 * 1024];

void writeAll(int fd, const char* data, std::size_t size)
{
    // write() may take only part of the data, so the rest is offered again; an error ends the
    // attempt, leaving the file short.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

// Formats by hand because the printf family is not async-signal-safe. Digits fill the buffer from
// its end: 42 puts "2" at index 23 and "4" at 22, then writes two bytes.
void writeNumber(int fd, long long value)
{
    char digits[24];
    int at = sizeof digits;
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic also works for the smallest long long, whose negation
    // would overflow.
    unsigned long long rest = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    writeAll(fd, digits + at, sizeof digits - at);
}

// Runs inside a crashed process, so it uses prepared buffers and raw writes instead of the heap.
// It ends by restoring the default action and raising the signal again, so the process still dies
// of the original signal.
void onFatalSignal(int signal)
{
    // The first crash takes the flag; a further one, perhaps on another thread, skips the file and
    // goes straight to the default action.
    if (!writing.test_and_set()) {
        // Opening relative to the prepared descriptor avoids building a path here. O_EXCL refuses
        // an existing file, and mode 0600 limits access to the owner.
        const int fd = ::openat(folderFd, fileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeAll(fd, header, headerSize);
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            writeAll(fd, "time ", 5);
            writeNumber(fd, now.tv_sec);
            writeAll(fd, "\nsignal ", 8);
            writeNumber(fd, signal);
            writeAll(fd, "\n", 1);
            if (const std::size_t size = exceptionSize.load())
                writeAll(fd, exceptionLine, size);
            // Must come last, since the parser reads every line after it as a frame.
            writeAll(fd, "stack\n", 6);
            void* frames[128];
            const int count = ::backtrace(frames, 128);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Runs in ordinary context before the abort: notes the exception for the handler.
void onTerminate()
{
    // The parser splits at the first ": ". The colons inside "std::terminate" have no space after
    // them, so the type stays whole.
    std::string line = "exception std::terminate: called without an active exception\n";
    if (auto current = std::current_exception()) {
        std::string type = "unknown";
        if (auto* info = abi::__cxa_current_exception_type()) {
            int status = 0;
            char* name = abi::__cxa_demangle(info->name(), nullptr, nullptr, &status);
            type = status == 0 && name ? name : info->name();
            std::free(name);
        }
        std::string what;
        try {
            // Rethrowing is how the message is reached; an exception not derived from
            // std::exception leaves it empty.
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        // A line break in the message would make the parser take the rest for another entry.
        for (auto& c : what)
            if (c == '\n')
                c = ' ';
        line = "exception " + type + ": " + what + "\n";
    }
    const std::size_t size = std::min(line.size(), sizeof exceptionLine - 1);
    std::memcpy(exceptionLine, line.data(), size);
    // Stored after the bytes are copied, so a handler that sees a non-zero size finds the text in
    // place.
    exceptionSize.store(size);
    std::abort();
}

std::string signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return "signal " + std::to_string(signal);
}

// "/usr/bin/quellcast(_ZN2qc3fooEv+0x1c) [0x55d1c0e4a2b3]" as a stack frame.
nlohmann::json frameOf(const std::string& line)
{
    nlohmann::json frame = nlohmann::json::object();
    const auto open = line.find('(');
    const auto close = line.find(')', open == std::string::npos ? 0 : open);
    const auto bracket = line.rfind('[');
    if (open != std::string::npos)
        frame["package"] = line.substr(0, open);
    if (open != std::string::npos && close != std::string::npos) {
        std::string symbol = line.substr(open + 1, close - open - 1);
        // Cuts the offset: "_ZN2qc3fooEv+0x1c" becomes "_ZN2qc3fooEv" and then "qc::foo()". A bare
        // "+0x1c" leaves nothing, and the frame gets no function.
        symbol = symbol.substr(0, symbol.find('+'));
        if (!symbol.empty()) {
            int status = 0;
            char* name = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
            frame["function"] = status == 0 && name ? std::string(name) : symbol;
            std::free(name);
        }
    }
    if (bracket != std::string::npos)
        frame["instruction_addr"] = line.substr(bracket + 1, line.find(']', bracket) - bracket - 1);
    return frame;
}

} // namespace

// `text` should be "name value" lines ending in a newline, because the handler writes "time "
// directly behind it; bytes past 2048 are cut off. The buffers are filled before the handlers are
// installed, so a crash in between cannot find them half ready.
void installCrashHandlers(const std::filesystem::path& folder, const std::string& text)
{
    folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The name carries the event id, which eventFromCrashFile() takes back from it.
    std::snprintf(fileName, sizeof fileName, "%s.crash", newEventId().c_str());
    headerSize = std::min(text.size(), sizeof header);
    std::memcpy(header, text.data(), headerSize);

    // Load the unwinder now: its first use may allocate.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    // An alternate stack belongs to the calling thread alone; other threads run the handler on
    // their own stack.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
}

// Gives nothing for a name that is not "<event id>.crash", an unreadable file, or one without a
// signal line.
std::optional<nlohmann::json> eventFromCrashFile(const std::filesystem::path& file)
{
    const std::string id = file.stem().string();
    if (file.extension() != ".crash" || !isEventId(id))
        return std::nullopt;
    auto bytes = files::readFile(file, 1 << 20);
    if (!bytes)
        return std::nullopt;
    std::istringstream lines(*bytes);
    std::string line;
    nlohmann::json event = {{"event_id", id}, {"level", "fatal"}, {"platform", "native"}};
    nlohmann::json exception = {{"mechanism", {{"type", "signalhandler"}, {"handled", false}}}};
    nlohmann::json frames = nlohmann::json::array();
    bool inStack = false;
    std::optional<int> signal;
    while (std::getline(lines, line)) {
        if (inStack) {
            frames.push_back(frameOf(line));
            continue;
        }
        const auto space = line.find(' ');
        // Without a space the whole line is the name, which is how "stack" is recognised.
        const std::string name = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (name == "stack")
            inStack = true;
        else if (name == "signal")
            signal = std::atoi(value.c_str());
        else if (name == "time")
            event["timestamp"] = std::atoll(value.c_str());
        else if (name == "exception") {
            // Only the first ": " splits: "std::runtime_error: bad: x" gives the type
            // "std::runtime_error" and the value "bad: x".
            const auto colon = value.find(": ");
            exception["type"] = value.substr(0, colon);
            exception["value"] = colon == std::string::npos ? std::string() : value.substr(colon + 2);
            exception["mechanism"]["type"] = "onterminate";
        } else if (name == "release" || name == "environment")
            event[name] = value;
    }
    if (!signal)
        return std::nullopt;
    // A noted exception says more than the SIGABRT that followed it, so the signal is used only in
    // its absence: 11 on Linux gives "SIGSEGV" and "Fatal signal 11".
    if (!exception.contains("type")) {
        exception["type"] = signalName(*signal);
        exception["value"] = "Fatal signal " + std::to_string(*signal);
    }
    exception["mechanism"]["meta"] = {{"signal", {{"number", *signal}, {"name", signalName(*signal)}}}};
    // Innermost frames last, as the service reads them; the handler's own frames are left out.
    std::reverse(frames.begin(), frames.end());
    // A trace of one or two frames is kept whole.
    if (frames.size() > 2)
        frames.erase(frames.end() - 2, frames.end());
    exception["stacktrace"] = {{"frames", frames}};
    event["exception"] = {{"values", {exception}}};
    // The crashed run's trail died with it; this run's trail says nothing about the crash.
    event["breadcrumbs"] = {{"values", nlohmann::json::array()}};
    return event;
}

} // namespace qc::crash
