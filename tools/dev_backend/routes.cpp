/*
 * Connects the HTTP server to AuthService: a handler takes its input from the request, calls the
 * service and turns the outcome into JSON or a page. installRoutes() arranges the checks in
 * layers. The pre-routing handler judges the declared body length, the bind() wrapper applies
 * refusalFor(), and only then does the endpoint's handler run. Afterwards the error handler fills
 * in bodies that are still missing, and the logger prints one line. The installed lambdas hold a
 * reference to the service, which must therefore live as long as the server handles requests.
 */
#include "routes.h"

#include "auth_service.h"
#include "console.h"
#include "html_page.h"
#include "request_guard.h"
#include "request_log.h"
#include "request_validation.h"
#include "reset_page.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace ostrevin::dev_backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char *kJson = "application/json";

// Answers to the two "is there an account?" probes are the same whatever the answer.
const char *const kForgotPasswordReply = "Ha a cím regisztrálva van, elküldtük rá a jelszó-visszaállító linket.";
const char *const kResendReply =
    "Ha a cím regisztrálva van és még nincs megerősítve, új megerősítő linket küldtünk rá.";

void reply(httplib::Response &res, int status, const Json &body)
{
    res.status = status;
    // Invalid UTF-8 in a string is replaced with U+FFFD; the default setting would throw while the
    // answer is being built. The -1 keeps the JSON on one line.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJson);
}

void replyDetail(httplib::Response &res, int status, const std::string &detail)
{
    reply(res, status, Json{{"detail", detail}});
}

// For a request whose body stays unread: the answer is sent whole, then the connection
// closes, so the rest of that body is never taken for a next request. The library closes
// a connection after a content provider that reports failure.
void replyAndClose(httplib::Response &res, int status, const std::string &detail)
{
    res.status = status;
    res.set_header("Connection", "close");
    // The provider runs after this function has returned, when the library writes the answer, so
    // the lambda shares ownership of the text. A reference to a local string would dangle by then.
    auto body = std::make_shared<const std::string>(Json{{"detail", detail}}.dump());
    res.set_content_provider(body->size(), kJson,
                             [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 sink.write(body->data() + offset, length);
                                 return false;
                             });
}

// Runs `handle` on the parsed request, or answers 422 with the list of problems.
template <typename T, typename Handle>
void withParsed(httplib::Response &res, Parsed<T> parsed, Handle handle)
{
    // A failed parse ends here, so a handler's lambda never sees a request with missing or
    // mistyped members.
    if (auto *errors = std::get_if<FieldErrors>(&parsed)) {
        reply(res, 422, validationErrorBody(*errors));
        return;
    }
    // `handle` is called before this function returns, so its reference into the local `parsed`
    // and the by-reference captures of the handlers stay valid.
    handle(std::get<T>(parsed));
}

void handleRegister(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    withParsed(res, parseRegisterRequest(req.body), [&](const RegisterRequest &request) {
        // There is no default case, so compilers can warn when an outcome is added without an
        // answer.
        switch (service.registerUser(request.email, request.fullName, request.password)) {
        case AuthService::RegisterOutcome::Created:
            // Echoes the address and name as they were sent; the password is left out.
            reply(res, 201, Json{{"email", request.email}, {"full_name", request.fullName}});
            return;
        case AuthService::RegisterOutcome::AlreadyRegistered:
            replyDetail(res, 409, "Ez az email cím már regisztrálva van.");
            return;
        }
    });
}

void handleLogin(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    withParsed(res, parseLoginRequest(req.body), [&](const LoginRequest &request) {
        // Not const, so that the access token can be moved into the answer.
        auto result = service.login(request.email, request.password);
        switch (result.outcome) {
        case AuthService::LoginOutcome::Ok:
            reply(res, 200, Json{{"access_token", std::move(result.accessToken)}, {"token_type", "bearer"}});
            return;
        case AuthService::LoginOutcome::NotConfirmed:
            replyDetail(res, 403, "Az email cím nincs megerősítve.");
            return;
        case AuthService::LoginOutcome::BadCredentials:
            // Deliberately bodiless: the client supplies its own wrong-password sentence.
            res.status = 401;
            return;
        }
    });
}

// A browser gets a page, a program the JSON "detail".
void replyPageOrDetail(const httplib::Request &req, httplib::Response &res, int status, const char *title,
                       const std::string &detail)
{
    // Status and sentence are the same in both forms; the title appears only on the page.
    if (!wantsHtml(req)) {
        replyDetail(res, status, detail);
        return;
    }
    res.status = status;
    res.set_content(messagePage(title, detail), "text/html; charset=utf-8");
}

void handleVerify(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    // A missing "token" parameter arrives as an empty string and is left to the service to judge.
    if (service.confirmEmail(req.get_param_value("token")))
        replyPageOrDetail(req, res, 200, "Sikeres megerősítés", "Email cím megerősítve.");
    else
        replyPageOrDetail(req, res, 400, "Sikertelen megerősítés", "A megerősítő link érvénytelen vagy lejárt.");
}

void handleForgotPassword(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    withParsed(res, parseEmailRequest(req.body), [&](const EmailRequest &request) {
        // The reply below is fixed and does not depend on this call's result. The call still comes
        // first: if it throws, the client gets a 500 and not a sentence claiming success.
        service.requestPasswordReset(request.email);
        replyDetail(res, 200, kForgotPasswordReply);
    });
}

void handleResendVerification(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    withParsed(res, parseEmailRequest(req.body), [&](const EmailRequest &request) {
        // Follows the same pattern as handleForgotPassword(), so nothing in the reply shows
        // whether the address is known.
        service.resendConfirmation(request.email);
        replyDetail(res, 200, kResendReply);
    });
}

void handleResetPage(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    const std::string token = req.get_param_value("token");
    // Decides only which page is shown. When the form is submitted, the token comes back to
    // handleResetPassword() and is judged again, so a link that expires in between is still
    // refused. The check also ensures that resetPasswordPage() receives only a token the service
    // accepts.
    if (!service.isResetTokenValid(token)) {
        replyPageOrDetail(req, res, 400, "Új jelszó", "A jelszó-visszaállító link érvénytelen vagy lejárt.");
        return;
    }
    res.status = 200;
    res.set_content(resetPasswordPage(token), "text/html; charset=utf-8");
}

void handleResetPassword(AuthService &service, const httplib::Request &req, httplib::Response &res)
{
    withParsed(res, parseResetPasswordRequest(req.body), [&](const ResetPasswordRequest &request) {
        if (service.resetPassword(request.token, request.newPassword))
            replyDetail(res, 200, "A jelszó megváltozott.");
        else
            replyDetail(res, 400, "A jelszó-visszaállító link érvénytelen vagy lejárt.");
    });
}

// Sentences for answers that carry only a status. Statuses without a case fall into two groups:
// 503 reads as an internal error, 414 as a bad request.
std::string reasonFor(int status)
{
    switch (status) {
    case 400:
        return "Hibás kérés.";
    case 404:
        return "Nincs ilyen végpont.";
    case 405:
        return "Nem engedélyezett metódus.";
    case 411:
        return "A kérés törzsének hosszát meg kell adni.";
    case 413:
        return "A kérés törzse túl nagy.";
    case 415:
        return "Nem támogatott tartalomtípus.";
    default:
        return status >= 500 ? "Belső hiba." : "Hibás kérés.";
    }
}

} // namespace

void installRoutes(httplib::Server &server, AuthService &service, int port, std::size_t maxBodyBytes)
{
    // The library applies this limit to the body it reads, whereas the pre-routing check compares
    // only the declared length.
    server.set_payload_max_length(maxBodyBytes);
    server.set_pre_routing_handler([maxBodyBytes](const httplib::Request &req, httplib::Response &res) {
        const auto refusal = unreadableBody(req, maxBodyBytes);
        // Unhandled lets the library go on to read the body and find the route; Handled ends the
        // processing with the answer already built.
        if (!refusal)
            return httplib::Server::HandlerResponse::Unhandled;
        replyAndClose(res, refusal->status, refusal->detail);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Wraps a handler so that refusalFor() runs before it. The route keeps its own copies of the
    // port and the handler, but only a reference to the service. The body has been read by this
    // point, so a refusal can be an ordinary reply and the connection need not close.
    const auto bind = [&service, port](auto handler) {
        return [&service, port, handler](const httplib::Request &req, httplib::Response &res) {
            if (const auto refusal = refusalFor(req, port)) {
                replyDetail(res, refusal->status, refusal->detail);
                return;
            }
            handler(service, req, res);
        };
    };
    server.Post("/auth/register", bind(handleRegister));
    server.Post("/auth/login", bind(handleLogin));
    server.Get("/auth/verify", bind(handleVerify));
    server.Post("/auth/forgot-password", bind(handleForgotPassword));
    server.Post("/auth/resend-verification", bind(handleResendVerification));
    server.Get("/auth/reset", bind(handleResetPage));
    server.Post("/auth/reset-password", bind(handleResetPassword));

    // Answers the library produces itself (unknown path, oversized body, …) get a JSON
    // "detail" too. A 401 stays empty on purpose.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
        // Error answers from the handlers above pass through here too and must stay as they are.
        // The body test does not recognise those of replyAndClose(), because a content provider
        // leaves res.body empty. Their "Connection" header marks them; without that test they
        // would be given a second body.
        if (res.status == 401 || !res.body.empty() || res.has_header("Connection"))
            return httplib::Server::HandlerResponse::Unhandled;
        replyDetail(res, res.status, reasonFor(res.status));
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr error) {
        // The message is logged without the request, which may hold a password.
        try {
            // Rethrowing a null exception_ptr is undefined, so then nothing is logged and the 500
            // is still sent.
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception &e) {
            printErrorLine(std::string("internal error: ") + e.what());
        } catch (...) {
            printErrorLine("internal error");
        }
        // The client gets only the general sentence; the exception's text stays in the console.
        replyDetail(res, 500, reasonFor(500));
    });
    // The logger is handed the finished response, so the line shows the status that was sent.
    server.set_logger(
        [](const httplib::Request &req, const httplib::Response &res) { printErrorLine(requestLogLine(req, res)); });
}

} // namespace ostrevin::dev_backend
