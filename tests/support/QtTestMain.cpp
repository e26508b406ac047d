#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Test binaries that need widgets, fonts or an event loop use this main instead of gtest's.
int main(int argc, char** argv)
{
    // CTest lists the tests before it sets the test environment (and so before any display is
    // chosen); listing needs no application.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QApplication> app;
    if (!listing) app = std::make_unique<QApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
