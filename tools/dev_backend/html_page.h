#pragma once

#include <string>
#include <string_view>

namespace httplib {
struct Request;
}

namespace ostrevin::dev_backend {

// True when the request comes from a browser (it accepts text/html): printed links are
// opened there and answered with a page; programs get the JSON answer.
bool wantsHtml(const httplib::Request &request);

// A small Hungarian page with a heading and one sentence, both escaped.
std::string messagePage(std::string_view title, std::string_view message);

} // namespace ostrevin::dev_backend
