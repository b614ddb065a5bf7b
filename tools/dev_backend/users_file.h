#pragma once

#include <filesystem>
#include <string_view>

namespace ostrevin::dev_backend {

// Replaces `file` with `content`, readable by its owner only. The bytes go to a new,
// uniquely named file beside it (never an existing file or a link planted there), reach
// the disk, and are renamed over the target: a crash leaves the old or the new file, and
// a link at the target is replaced, not followed. Throws std::runtime_error.
void replaceFileContent(const std::filesystem::path &file, std::string_view content);

} // namespace ostrevin::dev_backend
