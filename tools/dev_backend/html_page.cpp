/*
 * Tells whether a request wants a page and builds that page from a title and a message.
 */
#include "html_page.h"

#include <httplib.h>

namespace ostrevin::dev_backend {
namespace {

// Reads the source once and appends to a separate string, so the "&" of an inserted "&lt;" is not
// escaped again.
std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

bool wantsHtml(const httplib::Request &request)
{
    return request.get_header_value("Accept").find("text/html") != std::string::npos;
}

std::string messagePage(std::string_view title, std::string_view message)
{
    return R"(<!DOCTYPE html>
<html lang="hu"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>)"
        + escaped(title) + R"(</title></head>
<body>
<h1>)" + escaped(title)
        + R"(</h1>
<p>)" + escaped(message)
        + R"(</p>
</body></html>
)";
}

} // namespace ostrevin::dev_backend
