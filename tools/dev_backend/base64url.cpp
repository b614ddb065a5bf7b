/*
 * Turns bytes into unpadded base64url text and back. Encoding reads three bytes as one 24-bit
 * number and cuts it into four 6-bit indexes; decoding shifts in 6 bits per character and takes a
 * byte out whenever eight are waiting.
 */
#include "base64url.h"

#include <array>
#include <cstdint>

namespace ostrevin::dev_backend {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Must mirror the order of kAlphabet. '+', '/' and '=' get -1 like any other foreign character.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

} // namespace

std::string encodeBase64Url(std::span<const unsigned char> bytes)
{
    std::string out;
    // The exact length, rounded up: 1 byte gives 6 / 3 = 2 characters, 2 bytes give 3, 3 bytes
    // give 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // Eight bits need two characters, the second filled up with zero bits: 0x66 becomes "Zg".
    if (rest == 1) {
        const std::uint32_t n = bytes[i] << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
    } else if (rest == 2) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
    }
    return out;
}

std::string encodeBase64Url(std::string_view text)
{
    return encodeBase64Url(std::span(reinterpret_cast<const unsigned char *>(text.data()), text.size()));
}

std::optional<std::vector<unsigned char>> decodeBase64Url(std::string_view text)
{
    // One character over a multiple of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = valueOf(c);
        if (v < 0)
            return std::nullopt;
        // Bits already written out are shifted off the top in time; at most 12 are still needed
        // here.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

} // namespace ostrevin::dev_backend
