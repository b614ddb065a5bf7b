/*
 * Gives failures that no caller awaits a place to end. runDetached wraps the task in guarded,
 * which awaits it and passes anything thrown to reportUnhandled, where it is rethrown to learn its
 * type.
 */
#include "app/core/errors/error_reporting.h"

#include "app/core/logging/log_categories.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ostrevin {

namespace {
QString typeName(const std::type_info &type)
{
    int status = 0;
    // The demangled name is allocated with malloc, so free is its deleter; if demangling fails,
    // the raw name is logged.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// Takes the task by value: the coroutine frame then owns it after runDetached has returned.
QCoro::Task<> guarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
}
} // namespace

void reportUnhandled(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        qCWarning(lcUnhandled).noquote() << typeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcUnhandled, "a failure of unknown type");
    }
}

void runDetached(QCoro::Task<> task)
{
    // The wrapper coroutine runs on by itself once its Task object is dropped.
    guarded(std::move(task));
}

} // namespace ostrevin
