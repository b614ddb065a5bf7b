#include "app/features/auth/data/verification_request.h"

#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/network/request_flags.h"

namespace ostrevin {

QCoro::Task<> resendVerification(std::shared_ptr<ApiClient> client, QString email)
{
    // Arguments are built before the co_await (GCC 12 and temporaries in co_await).
    Json body = Json::object();
    body["email"] = email.toStdString();
    const QVariantMap extra = skipAuthExtra();
    try {
        co_await client->post(QStringLiteral("/auth/resend-verification"), std::move(body), extra);
    } catch (const HttpError &error) {
        throw ApiException::fromHttpError(error);
    }
}

} // namespace ostrevin
