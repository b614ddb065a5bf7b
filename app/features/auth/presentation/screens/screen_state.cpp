/*
 * Runs the submit sequence the form screens share. submit checks busy, then validate, then starts
 * the subclass's _submit, which hands its request to runRequest; that sets busy, waits, shows a
 * notice for the failures it knows and clears busy again.
 */
#include "app/features/auth/presentation/screens/screen_state.h"

#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/network/api_exception.h"
#include "app/core/notices/notice_host.h"
#include "app/core/storage/keychain_failure.h"

#include <stdexcept>

namespace ostrevin {

void ScreenState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ScreenState::submit()
{
    // Busy is set synchronously inside _submit (no wait comes before runRequest), so a
    // second submit in the same turn of the event loop is refused too.
    if (m_busy)
        return;
    if (!validate()) {
        emit validationFailed();
        return;
    }
    runDetached(_submit());
}

ProviderScope &ScreenState::scope() const
{
    ProviderScope *scope = ProviderScope::of(this);
    if (!scope)
        throw std::logic_error("screen is not inside a provider scope");
    return *scope;
}

void ScreenState::showNotice(const QString &message) { scope().notices()->show(message); }

QCoro::Task<bool> ScreenState::runRequest(std::function<QCoro::Task<>()> request)
{
    emit focusReleased();
    setBusy(true);
    // The wait can outlast the screen, so after it members are reached only through this pointer,
    // which turns null on destruction.
    const QPointer<ScreenState> self(this);
    // Ends with this frame, or with the screen.
    const QMetaObject::Connection waiting = connect(&KeychainActivity::instance(), &KeychainActivity::stillWaiting,
                                                    this, [this] { showNotice(keychainWaitSentence()); });
    bool succeeded = false;
    std::exception_ptr unhandled;
    try {
        QCoro::Task<> running = request();
        co_await std::move(running);
        succeeded = true;
    } catch (const ApiException &e) {
        // `unhandled` stays empty here: the notice settles this failure, and the caller sees only
        // false.
        if (self)
            self->showNotice(e.message);
    } catch (const std::exception &e) {
        // Kept rather than rethrown at once, so that the clean-up below runs first and busy cannot
        // stay set.
        unhandled = std::current_exception();
        if (const auto cause = keychainCause(e); cause && self)
            self->showNotice(self->keychainFailureLead() + QLatin1Char(' ') + keychainCauseSentence(*cause));
    } catch (...) {
        unhandled = std::current_exception();
    }
    QObject::disconnect(waiting);
    if (self) {
        // Busy is cleared before requestFailed, so a handler of that signal can submit again at
        // once.
        self->setBusy(false);
        if (!succeeded)
            emit self->requestFailed();
    }
    if (unhandled)
        std::rethrow_exception(unhandled);
    co_return succeeded &&self;
}

} // namespace ostrevin
