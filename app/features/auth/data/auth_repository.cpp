/*
 * Talks to the backend for signing in, registering and account mails, and decides whether the
 * stored sign-in still holds. Sign-in runs from fresh device headers through the JSON body, the
 * POST and the token check to the store, which is written only when all of that has succeeded.
 * currentUser() later reads back what _persist() wrote, without asking the backend. The operations
 * are coroutines, so what they need after a wait is either copied into their frame or kept by a
 * share of the repository.
 */
#include "app/features/auth/data/auth_repository.h"

#include "app/core/device/device_info_service.h"
#include "app/core/di/container.h"
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/network/header_safety.h"
#include "app/core/network/request_flags.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/data/token_expiry.h"

namespace ostrevin {

const di::Provider<std::shared_ptr<TokenStorage>> tokenStorageProvider("tokenStorageProvider", [](di::Ref &) {
    return std::make_shared<TokenStorage>(std::make_shared<const SecureStore>());
});

// Watches the same tokenStorageProvider as authRepositoryProvider does, so the client and the
// repository both get their storage from there.
const di::Provider<std::shared_ptr<ApiClient>> apiClientProvider("apiClientProvider", [](di::Ref &ref) {
    auto storage = ref.watch(tokenStorageProvider);
    auto headers = ref.watch(deviceHeadersProvider);
    return createApiClient(std::move(storage), std::move(headers));
});

const di::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider("authRepositoryProvider", [](di::Ref &ref) {
    auto client = ref.watch(apiClientProvider);
    auto storage = ref.watch(tokenStorageProvider);
    return std::make_shared<AuthRepository>(std::move(client), std::move(storage));
});

namespace {
std::string utf8(const QString &text) { return text.toStdString(); }

// The device facts that sign-in and registration send in their bodies.
Json deviceType(const HeaderMap &headers)
{
    Json facts = Json::object();
    facts["platform"] = utf8(headerValue(headers, u"X-Device-Platform"));
    facts["model"] = utf8(headerValue(headers, u"X-Device-Model"));
    facts["os_version"] = utf8(headerValue(headers, u"X-OS-Version"));
    facts["app_version"] = utf8(headerValue(headers, u"X-App-Version"));
    facts["device_id"] = utf8(headerValue(headers, u"X-Device-Id"));
    return facts;
}

Json emailBody(const QString &email)
{
    Json body = Json::object();
    body["email"] = utf8(email);
    return body;
}

// A fresh header map for each sign-in and registration, not the one of start-up.
QCoro::Task<HeaderMap> freshDeviceHeaders(std::shared_ptr<const SecureStore> store)
{
    // The service lives in this coroutine's frame, so its task is awaited here; handing the task
    // back unawaited would destroy the service while headers() might still be using it.
    const DeviceInfoService service(std::move(store));
    co_return co_await service.headers();
}

// Every backend exchange goes through here: a failure of the HTTP client becomes its
// ApiException here, and only here.
QCoro::Task<HttpResponse> exchange(std::shared_ptr<ApiClient> client, QString path, Json body)
{
    const QVariantMap extra = skipAuthExtra();
    try {
        // Awaited inside the try, because an HttpError thrown during the wait surfaces at
        // co_await; a task returned as it is would carry it past the catch.
        co_return co_await client->post(std::move(path), std::move(body), extra);
    } catch (const HttpError &error) {
        throw ApiException::fromHttpError(error);
    }
}

// A member that is neither missing nor JSON null.
const Json *present(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

QString tokenFrom(const HttpResponse &response)
{
    const Json *body = response.json();
    if (!body || !body->is_object())
        throw Json::type_error::create(302, "the sign-in answer is not a JSON object", nullptr);
    // A null counts as missing, so {"access_token": null, "accessToken": "abc"} yields abc; when
    // both hold values, access_token wins.
    const Json *token = present(*body, "access_token");
    if (!token)
        token = present(*body, "accessToken");
    if (!token)
        throw Json::type_error::create(302, "the sign-in answer holds no access token", nullptr);
    // Checked before get() so that the message names the type alone: for {"access_token": 7} it
    // ends in "but is number".
    if (!token->is_string())
        throw Json::type_error::create(
            302, std::string("the access token must be a string, but is ") + token->type_name(), nullptr);
    return QString::fromStdString(token->get<std::string>());
}

// "full_name" and "email" of a registration answer; any body that is not an object
// counts as an empty one.
std::shared_ptr<const User> registeredUser(const HttpResponse &response, const QString &email, const QString &fullName)
{
    // Static because answer may refer to it; both branches below are lvalues, so the choice copies
    // no JSON.
    static const Json empty = Json::object();
    const Json *body = response.json();
    const Json &answer = body && body->is_object() ? *body : empty;
    const Json *nameMember = present(answer, "full_name");
    const Json *emailMember = present(answer, "email");
    // Missing or null falls back to what was typed; a member of another type, such as a number,
    // makes get() throw.
    QString name = nameMember ? QString::fromStdString(nameMember->get<std::string>()) : fullName;
    QString address = emailMember ? QString::fromStdString(emailMember->get<std::string>()) : email;
    return std::make_shared<const User>(email, std::move(name), std::move(address));
}
} // namespace

// An empty clock, the default, is replaced by the system clock, so _isExpired() can call m_clock
// without testing it.
AuthRepository::AuthRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<TokenStorage> storage, Clock clock)
    : m_client(std::move(client)), m_storage(std::move(storage)),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); }))
{
}

// Every operation takes a share of the repository before its first wait, so the
// members it touches afterwards are still there.

QCoro::Task<std::shared_ptr<const User>> AuthRepository::login(QString email, QString password)
{
    // lock() gives null when no shared_ptr holds the repository, where shared_from_this() would
    // throw. The share is needed because _persist() is called on this object after the first wait.
    const auto keepAlive = weak_from_this().lock();
    const QString token = co_await _fetchToken(email, password);
    auto user = std::make_shared<const User>(email, QString(), email);
    // Awaited before the user is returned, so an exception from the store makes the sign-in fail
    // as well.
    co_await _persist(token, user);
    co_return user;
}

QCoro::Task<QString> AuthRepository::_fetchToken(QString email, QString password)
{
    const auto client = m_client;
    Json body = co_await _credentialsBody(email, std::nullopt, password);
    const HttpResponse response = co_await exchange(client, QStringLiteral("/auth/login"), std::move(body));
    QString token = tokenFrom(response);
    if (hasControlCharacter(token)) {
        // It would become a header line of every later request: a bad response, never
        // stored. The error carries neither the answer nor the token.
        HttpRequest request;
        // Rebuilt without a body, so the error does not carry the password either.
        request.method = "POST";
        request.path = QStringLiteral("/auth/login");
        request.extra = skipAuthExtra();
        throw ApiException::fromHttpError(HttpError(HttpErrorKind::badResponse, std::move(request), std::nullopt,
                                                    QStringLiteral("the access token holds a control character")));
    }
    co_return token;
}

QCoro::Task<> AuthRepository::_persist(QString token, std::shared_ptr<const User> user)
{
    const auto storage = m_storage;
    // Token first, record second: should the second write throw, the token stays alone, and
    // currentUser() answers null for it without clearing.
    co_await storage->saveAccessToken(token);
    Json record = user->toJson();
    co_await storage->saveUser(std::move(record));
}

QCoro::Task<std::shared_ptr<const User>> AuthRepository::register_(QString email, QString fullName, QString password)
{
    // Nothing here holds the repository, so the client is copied before the wait and no member is
    // read after it.
    const auto client = m_client;
    Json body = co_await _credentialsBody(email, fullName, password);
    const HttpResponse response = co_await exchange(client, QStringLiteral("/auth/register"), std::move(body));
    co_return registeredUser(response, email, fullName);
}

QCoro::Task<> AuthRepository::forgotPassword(QString email)
{
    co_await exchange(m_client, QStringLiteral("/auth/forgot-password"), emailBody(email));
}

QCoro::Task<> AuthRepository::resendVerification(QString email)
{
    co_await exchange(m_client, QStringLiteral("/auth/resend-verification"), emailBody(email));
}

QCoro::Task<Json> AuthRepository::_credentialsBody(QString email, std::optional<QString> fullName, QString password)
{
    const HeaderMap headers = co_await freshDeviceHeaders(m_storage->secureStore());
    Json body = Json::object();
    body["email"] = utf8(email);
    if (fullName)
        body["full_name"] = utf8(*fullName);
    body["password"] = utf8(password);
    body["device_type"] = deviceType(headers);
    co_return body;
}

QCoro::Task<std::shared_ptr<const User>> AuthRepository::currentUser()
{
    const auto keepAlive = weak_from_this().lock();
    const auto storage = m_storage;
    const std::optional<QString> token = co_await storage->readAccessToken();
    // A token past its expiry skips this block and is cleared below, as a missing one is; an
    // unreadable token counts as not expired and goes on to the record.
    if (token && !_isExpired(*token)) {
        const std::optional<Json> record = co_await storage->readUser();
        if (!record)
            co_return std::shared_ptr<const User>(); // the token stays: only a missing or expired one clears
        co_return User::fromJson(*record);
    }
    co_await storage->clear();
    co_return std::shared_ptr<const User>();
}

QCoro::Task<> AuthRepository::logout()
{
    const auto storage = m_storage;
    co_await storage->clear();
}

// The clock is asked at each call, so a token can expire during the repository's lifetime.
bool AuthRepository::_isExpired(const QString &token) const { return isTokenExpired(token, m_clock()); }

} // namespace ostrevin
