#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ostrevin::dev_backend {

struct Options {
    std::uint16_t port = 7015;                // 0: the system picks a free one
    std::chrono::seconds tokenLifetime{3600}; // access-token lifetime
    std::optional<std::filesystem::path> usersFile;
    std::optional<std::filesystem::path> secretFile;
    bool autoConfirm = false;
};

struct HelpRequested {};

struct OptionsError {
    std::string message;
};

// `args` excludes the program name.
std::variant<Options, HelpRequested, OptionsError> parseOptions(std::span<const std::string_view> args);

std::string usageText(std::string_view program);

} // namespace ostrevin::dev_backend
