/*
 * Checks that exceptions derived from std::exception come back as an ExceptionError while others
 * keep unwinding to the caller. Four of the tests reach QCCatchException through run, which hands
 * a std::function over as a plain function and a context pointer; the last calls the C++ wrapper
 * catchException directly. The tests share no state.
 */
#include "exceptions/ExceptionShim.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace qc {
namespace {

// Its qualified name, anonymous namespace included, is spelled out in the expected strings below,
// so renaming or moving it breaks that case.
struct EngineFailure : std::runtime_error {
    EngineFailure() : std::runtime_error("") {}
};

// Has no std::exception base, so a handler for std::exception does not match it.
struct NotStandard {};

bool run(const std::function<void()>& work, std::optional<ExceptionError>* error)
{
    // A lambda without captures converts to a function pointer, so the callable has to travel as
    // the context. The cast drops const just to fit void*; the lambda restores it before calling.
    return QCCatchException([](void* context) { (*static_cast<const std::function<void()>*>(context))(); },
                            const_cast<std::function<void()>*>(&work), error);
}

TEST(ExceptionShim, NormalReturnLeavesTheErrorAlone)
{
    // Filled beforehand, so that a normal return which cleared or overwrote the error would show.
    std::optional<ExceptionError> error = ExceptionError{"earlier", 7, "kept", std::nullopt};
    int runs = 0;
    EXPECT_TRUE(run([&] { ++runs; }, &error));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(error, (ExceptionError{"earlier", 7, "kept", std::nullopt}));
}

TEST(ExceptionShim, StandardExceptionsBecomeErrors)
{
    struct Case {
        std::function<void()> work;
        std::string description;
        std::string name;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("The input tap could not be installed."); },
         "The input tap could not be installed.", "std::runtime_error"},
        {[] { throw std::out_of_range("format index"); }, "format index", "std::out_of_range"},
        // No message: the description falls back to the type's name.
        {[] { throw EngineFailure(); }, "qc::(anonymous namespace)::EngineFailure",
         "qc::(anonymous namespace)::EngineFailure"},
    };
    for (const Case& c : cases) {
        std::optional<ExceptionError> error;
        EXPECT_FALSE(run(c.work, &error));
        // Ends the test here, as the lines below dereference the optional.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain, "Quellcast.ObjCException");
        EXPECT_EQ(error->code, 1);
        EXPECT_EQ(error->description, c.description);
        EXPECT_EQ(error->localizedDescription(), c.description);
        EXPECT_EQ(error->name, c.name);
    }
}

TEST(ExceptionShim, WithoutAnErrorPointerOnlyTheResultTells)
{
    EXPECT_FALSE(run([] { throw std::logic_error("bad state"); }, nullptr));
}

TEST(ExceptionShim, OtherExceptionsKeepUnwinding)
{
    std::optional<ExceptionError> error;
    EXPECT_THROW(run([] { throw NotStandard(); }, &error), NotStandard);
    EXPECT_THROW(run([] { throw 42; }, &error), int);
    EXPECT_FALSE(error);
}

TEST(ExceptionShim, CppWrapper)
{
    int value = 0;
    EXPECT_TRUE(catchException([&] { value = 3; }));
    EXPECT_EQ(value, 3);

    const auto failed = catchException([] { throw std::runtime_error("engine stopped"); });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().localizedDescription(), "engine stopped");
    EXPECT_EQ(failed.error().name, "std::runtime_error");

    EXPECT_THROW((void)catchException([] { throw NotStandard(); }), NotStandard);

    // An error made without an exception at hand still reads as a sentence.
    EXPECT_FALSE(ExceptionError{}.localizedDescription().empty());
}

} // namespace
} // namespace qc
