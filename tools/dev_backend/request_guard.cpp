/*
 * Decides from the headers alone whether a request may be served, giving a status with a Hungarian
 * sentence to refuse it or nothing to let it pass. unreadableBody() judges how the body's length
 * is declared; refusalFor() judges the Host and the content type. mayCarryBody() links the two:
 * the methods that must declare a length must also declare JSON.
 */
#include "request_guard.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace ostrevin::dev_backend {
namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool namesThisServer(std::string_view host, int port)
{
    std::string_view name = host;
    std::string_view portText;
    // A colon followed by a ']' belongs to an IPv6 address, not to a port: "[::1]:7015" splits
    // into "[::1]" and "7015", while "[::1]" stays whole.
    if (const auto colon = host.rfind(':');
        colon != std::string_view::npos && host.substr(colon).find(']') == std::string_view::npos) {
        name = host.substr(0, colon);
        portText = host.substr(colon + 1);
    }
    constexpr std::array<std::string_view, 3> loopback{"127.0.0.1", "localhost", "[::1]"};
    if (std::find(loopback.begin(), loopback.end(), lowerCase(name)) == loopback.end())
        return false;
    // The sizes tell "localhost" (9 and 9) from "localhost:" (10 and 9); the second has a colon
    // without a port and is refused.
    if (portText.empty())
        return host.size() == name.size() && port == 80; // no port given: the default one
    int given = -1;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), given);
    return error == std::errc() && end == portText.data() + portText.size() && given == port;
}

bool isJsonType(std::string_view contentType)
{
    // Without a ';' find() gives npos and substr() keeps the whole value.
    const std::string_view mediaType = trimmed(contentType.substr(0, contentType.find(';')));
    return lowerCase(mediaType) == "application/json";
}

// The methods whose body the library reads, up to the end of the connection when no
// length is given.
bool mayCarryBody(const std::string &method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

} // namespace

std::optional<Refusal> unreadableBody(const httplib::Request &request, std::size_t maxBodyBytes)
{
    if (request.has_header("Transfer-Encoding"))
        return Refusal{411, "A kérés törzsének hosszát meg kell adni."};
    if (!request.has_header("Content-Length"))
        return mayCarryBody(request.method) ? std::optional(Refusal{411, "A kérés törzsének hosszát meg kell adni."})
                                            : std::nullopt;
    // Repeated lengths could disagree about where the body ends, so they are refused even when
    // equal.
    if (request.get_header_value_count("Content-Length") != 1)
        return Refusal{400, "Hibás kérés."};
    const std::string text = request.get_header_value("Content-Length");
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // A number that does not fit std::size_t is above any possible maxBodyBytes, hence 413 and not
    // 400.
    if (error == std::errc::result_out_of_range)
        return Refusal{413, "A kérés törzse túl nagy."};
    if (error != std::errc() || end != text.data() + text.size())
        return Refusal{400, "Hibás kérés."};
    if (length > maxBodyBytes)
        return Refusal{413, "A kérés törzse túl nagy."};
    return std::nullopt;
}

std::optional<Refusal> refusalFor(const httplib::Request &request, int port)
{
    // A missing Host counts 0 and a repeated one at least 2; both are refused like a foreign name.
    if (request.get_header_value_count("Host") != 1 || !namesThisServer(request.get_header_value("Host"), port))
        return Refusal{421, "A kérés nem ennek a helyi szervernek szól."};
    if (!mayCarryBody(request.method))
        return std::nullopt;
    if (!isJsonType(request.get_header_value("Content-Type")))
        return Refusal{415, "Nem támogatott tartalomtípus."};
    return std::nullopt;
}

} // namespace ostrevin::dev_backend
