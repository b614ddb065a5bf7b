#include "app/startup_failure.h"

#include "app/core/storage/keychain_failure.h"

namespace ostrevin {

QString startupFailureExplanation(const std::exception &failure)
{
    const KeychainCause cause = keychainCause(failure).value_or(KeychainCause::other);
    QString explanation = keychainCauseSentence(cause);
    // Start-up waits for the identifier: the page says how to get past a damaged one.
    if (cause == KeychainCause::damaged)
        explanation += QStringLiteral(" Ha törlöd, az alkalmazás újat készít; utána próbáld újra.");
    return explanation;
}

QString rootPageFailureExplanation()
{
    return QStringLiteral("Az alkalmazás egy hibája miatt nem sikerült megjeleníteni a kezdőoldalt. Próbáld újra; ha "
                          "most sem sikerül, telepítsd újra az alkalmazást.");
}

} // namespace ostrevin
