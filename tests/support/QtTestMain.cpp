#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <execinfo.h>
#include <unistd.h>

// The sanitizers' own stack printer, which names the functions, when the build has one.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt warns, and goes on, when an object is used from a thread other than its own (a socket
// notifier or a timer touched from a worker); what follows is often a crash far from the cause.
// Such a warning fails the test at once, with the stack of the thread that gave it.
void failOnWrongThread(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type != QtWarningMsg || !message.contains(QLatin1String("from another thread")))
        return;
    std::fprintf(stderr, "The warning came from here:\n");
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    ADD_FAILURE() << "Qt: " << message.toStdString();
}

} // namespace

// Test binaries that need widgets, fonts or an event loop use this main instead of gtest's.
int main(int argc, char** argv)
{
    // CTest lists the tests before it sets the test environment (and so before any display is
    // chosen); listing needs no application.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QApplication> app;
    if (!listing) app = std::make_unique<QApplication>(argc, argv);
    qtHandler = qInstallMessageHandler(failOnWrongThread);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
