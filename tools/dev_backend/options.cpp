/*
 * Parses the command line into Options, a help request or an error text, and builds the usage
 * text. parseOptions walks the arguments once from left to right and returns at the first error or
 * help flag, leaving the rest unread. Numbers go through parseInteger; paths are stored without a
 * look at the file system.
 */
#include "options.h"

#include <charconv>

namespace ostrevin::dev_backend {
namespace {

// Ten years: long enough for any manual test, small enough that "exp" cannot overflow.
constexpr long long kMaxLifetimeSeconds = 10LL * 366 * 24 * 3600;

// The whole text must be the number: from_chars skips no white space and takes no plus sign, the
// end test refuses "80x", and a value too large for T sets ec.
template <typename T>
std::optional<T> parseInteger(std::string_view text, T min, T max)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::variant<Options, HelpRequested, OptionsError> parseOptions(std::span<const std::string_view> args)
{
    Options options;
    // A repeated option overwrites its earlier value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h")
            return HelpRequested{};
        if (arg == "--auto-confirm") {
            options.autoConfirm = true;
            continue;
        }
        // Settled before a value is fetched, so an unknown option in last place is reported as
        // unknown, not as lacking a value.
        const bool takesValue = arg == "--port" || arg == "--token-lifetime" || arg == "--users-file"
            || arg == "--secret-file";
        if (!takesValue)
            return OptionsError{"unknown option: " + std::string(arg)};
        if (i + 1 >= args.size())
            return OptionsError{std::string(arg) + " needs a value"};
        // Taken as it stands, whatever it looks like: "--port --help" ends in the port error, not
        // in the help text.
        const std::string_view value = args[++i];

        if (arg == "--port") {
            // The range is checked as int, so the narrowing below loses nothing.
            const auto port = parseInteger<int>(value, 0, 65535);
            if (!port)
                return OptionsError{"--port takes a number from 0 to 65535"};
            options.port = static_cast<std::uint16_t>(*port);
        } else if (arg == "--token-lifetime") {
            const auto seconds = parseInteger<long long>(value, 1, kMaxLifetimeSeconds);
            if (!seconds)
                return OptionsError{"--token-lifetime takes a positive number of seconds (at most ten years)"};
            options.tokenLifetime = std::chrono::seconds(*seconds);
        } else if (value.empty()) {
            // Only the two path options get this far; the numeric ones refuse an empty value in
            // parseInteger.
            return OptionsError{std::string(arg) + " needs a path"};
        } else if (arg == "--users-file") {
            options.usersFile = std::filesystem::path(value);
        } else {
            // Can only be --secret-file, because takesValue let no other name through. A new
            // option with a value needs a branch above as well as its name in takesValue.
            options.secretFile = std::filesystem::path(value);
        }
    }
    return options;
}

std::string usageText(std::string_view program)
{
    // The defaults are plain text here and do not follow a change made elsewhere.
    return "usage: " + std::string(program)
        + " [--port N] [--token-lifetime SECONDS] [--users-file PATH] [--secret-file PATH] [--auto-confirm]\n"
          "\n"
          "Local backend for the Ostrevin sign-in program, on 127.0.0.1.\n"
          "  --port N                  port to listen on (default 7015; 0 picks a free one)\n"
          "  --token-lifetime SECONDS  access-token lifetime (default 3600)\n"
          "  --users-file PATH         keep accounts in this JSON file (only salted password hashes)\n"
          "  --secret-file PATH        HS256 signing key, at least 32 bytes (default: random per run)\n"
          "  --auto-confirm            new accounts need no e-mail confirmation\n"
          "\n"
          "The first line on stdout is \"listening on 127.0.0.1:<port>\"; confirmation and\n"
          "password-reset links, which a real backend would e-mail, follow on stdout.\n"
          "One line per request goes to stderr.\n";
}

} // namespace ostrevin::dev_backend
