#include "request_log.h"

#include <httplib.h>

#include <string_view>

namespace ostrevin::dev_backend {
namespace {

constexpr const char *kDeviceHeaders[] = {"X-Device-Platform", "X-Device-Model", "X-OS-Version", "X-App-Version",
                                          "X-Device-Id"};
constexpr std::size_t kMaxFieldLength = 120;

// Client-supplied text is shortened and stripped of control characters so that it can
// neither forge extra log lines nor flood the terminal.
std::string printable(std::string_view text)
{
    std::string out;
    for (const char c : text.substr(0, kMaxFieldLength)) {
        const auto byte = static_cast<unsigned char>(c);
        out += (byte < 0x20 || byte == 0x7F || c == '"') ? '?' : c;
    }
    if (text.size() > kMaxFieldLength)
        out += "...";
    return out;
}

} // namespace

std::string requestLogLine(const httplib::Request &request, const httplib::Response &response)
{
    std::string line = printable(request.method) + ' ' + printable(request.path) + ' '
        + std::to_string(response.status);
    for (const char *header : kDeviceHeaders) {
        line += ' ';
        line += header;
        line += '=';
        line += request.has_header(header) ? '"' + printable(request.get_header_value(header)) + '"' : "-";
    }
    return line;
}

} // namespace ostrevin::dev_backend
