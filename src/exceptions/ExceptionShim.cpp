#include "exceptions/ExceptionShim.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace qc {
namespace {

std::string typeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    if (status == 0 && readable)
        return readable.get();
    return type.name();
}

} // namespace

std::string ExceptionError::localizedDescription() const
{
    if (description && !description->empty())
        return *description;
    return "The operation couldn't be completed because of an unexpected error.";
}

} // namespace qc

bool QCCatchException(QCExceptionBlock block, void* context, std::optional<qc::ExceptionError>* error)
{
    try {
        block(context);
        return true;
    } catch (const std::exception& exception) {
        if (!error)
            return false;
        // Building the error must not let a second exception escape: the shim itself never
        // fails, so when even that runs out of memory the caller gets false without details.
        try {
            qc::ExceptionError caught;
            caught.name = qc::typeName(typeid(exception));
            const char* reason = exception.what();
            caught.description = reason && *reason ? std::string(reason) : *caught.name;
            *error = std::move(caught);
        } catch (...) {
        }
        return false;
    }
}
