#include <QApplication>
#include <gtest/gtest.h>

// Test binaries that need widgets, fonts or an event loop use this main instead of gtest's.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
