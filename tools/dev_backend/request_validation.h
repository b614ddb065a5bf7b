#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrevin::dev_backend {

// One complaint about a request body, answered in a 422 "detail" list:
// {"loc": ["body", <member>…], "msg": <Hungarian sentence>, "type": <machine tag>}.
struct FieldError {
    nlohmann::ordered_json loc;
    std::string msg;
    std::string type;
};
using FieldErrors = std::vector<FieldError>;

template <typename T>
using Parsed = std::variant<T, FieldErrors>;

nlohmann::ordered_json validationErrorBody(const FieldErrors &errors);

struct RegisterRequest {
    std::string email;
    std::string fullName;
    std::string password;
};

struct LoginRequest {
    std::string email;
    std::string password;
};

struct EmailRequest {
    std::string email;
};

struct ResetPasswordRequest {
    std::string token;
    std::string newPassword;
};

Parsed<RegisterRequest> parseRegisterRequest(std::string_view body);
Parsed<LoginRequest> parseLoginRequest(std::string_view body);
Parsed<EmailRequest> parseEmailRequest(std::string_view body);
Parsed<ResetPasswordRequest> parseResetPasswordRequest(std::string_view body);

} // namespace ostrevin::dev_backend
