/*
 * Checks the shape of an e-mail address and folds an address to its account key. The check splits
 * at the single "@", tests the local part as a whole and then walks the domain label by label. The
 * folding checks nothing itself.
 */
#include "email_address.h"

#include <algorithm>

namespace ostrevin::dev_backend {
namespace {

constexpr std::size_t kMaxAddressLength = 254;
constexpr std::size_t kMaxLocalLength = 64;

// Bytes from 0x80 up pass here and in isDomainChar, so UTF-8 letters are accepted on both sides of
// the "@".
bool isForbidden(unsigned char c)
{
    return c <= 0x20 || c == 0x7F || c == '(' || c == ')' || c == '<' || c == '>' || c == ',' || c == ';' || c == ':'
        || c == '\\' || c == '"' || c == '[' || c == ']';
}

bool isDomainChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c >= 0x80;
}

} // namespace

bool looksLikeEmailAddress(std::string_view address)
{
    if (address.empty() || address.size() > kMaxAddressLength)
        return false;
    const auto at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos)
        return false;
    const auto local = address.substr(0, at);
    const auto domain = address.substr(at + 1);
    if (local.empty() || local.size() > kMaxLocalLength)
        return false;
    if (std::ranges::any_of(local, [](char c) { return isForbidden(static_cast<unsigned char>(c)); }))
        return false;
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;

    std::size_t labels = 0;
    std::size_t start = 0;
    // With "<=" an empty domain or a trailing dot still gets a round: in "a.hu." start reaches 5,
    // the label is empty and the address is refused.
    while (start <= domain.size()) {
        const auto dot = domain.find('.', start);
        const auto label = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        if (!std::ranges::all_of(label, [](char c) { return isDomainChar(static_cast<unsigned char>(c)); }))
            return false;
        ++labels;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // A single label such as "localhost" is not enough.
    return labels >= 2;
}

std::string emailKey(std::string_view address)
{
    std::string key(address);
    // Independent of the locale; bytes outside A-Z, UTF-8 included, stay as they are.
    std::ranges::transform(key, key.begin(),
                           [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

} // namespace ostrevin::dev_backend
