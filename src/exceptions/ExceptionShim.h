#pragma once

#include "base/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qc {

// The error value that an exception caught by QCCatchException becomes. Only the exception's
// message and type name survive; its other state is dropped.
struct ExceptionError {
    static constexpr std::string_view errorDomain = "Quellcast.ObjCException";

    std::string domain = std::string(errorDomain);
    std::int64_t code = 1;
    // The exception's message, or its type name when the message is empty. Absent in an error
    // made without an exception at hand.
    std::optional<std::string> description;
    // The exception's type name, demangled ("std::runtime_error").
    std::optional<std::string> name;

    // The description, or a general sentence when there is none.
    std::string localizedDescription() const;

    bool operator==(const ExceptionError&) const = default;
};

} // namespace qc

extern "C" {

typedef void (*QCExceptionBlock)(void* context);

// Runs block(context) and reports whether it returned normally. An exception of the standard
// family (std::exception or anything derived from it) is caught: the result is false and, when
// `error` is not null, an ExceptionError (domain "Quellcast.ObjCException", code 1) is stored
// through it. Any other exception is not caught and keeps unwinding to the caller. After a
// normal return `*error` is left as it was. Plain C linkage so that code of any language of the
// program can call it.
bool QCCatchException(QCExceptionBlock block, void* context, std::optional<qc::ExceptionError>* error);

} // extern "C"

namespace qc {

// Runs `work` through QCCatchException: success, or the error its standard exception became.
template <class Work>
Result<void, ExceptionError> catchException(Work&& work)
{
    using Callable = std::remove_reference_t<Work>;
    std::optional<ExceptionError> error;
    const bool returned = QCCatchException(
        [](void* context) { (*static_cast<Callable*>(context))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(work))), &error);
    if (returned)
        return {};
    return fail(error ? std::move(*error) : ExceptionError{});
}

} // namespace qc
