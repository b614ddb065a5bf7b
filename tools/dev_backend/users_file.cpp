/*
 * Replaces a file's whole content by building a temporary sibling and renaming it over the target.
 * The order is fixed: create, write, set mode, sync, close, rename, then sync the folder. Failures
 * up to the rename throw with the errno text, after the temporary is unlinked if it was created.
 */
#include "users_file.h"

#include "secure_random.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrevin::dev_backend {
namespace {

// Closes the descriptor it holds.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        // Negative after release() or a failed open, so there is nothing to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// The caller's errno arrives by value, so building the message cannot change it.
[[noreturn]] void fail(const std::filesystem::path &file, const char *what, int error)
{
    throw std::runtime_error("users file " + file.string() + ": " + what + ": " + std::strerror(error));
}

// O_EXCL with O_NOFOLLOW: a file or link already at the name is never opened.
FileDescriptor createUnique(const std::filesystem::path &file, std::filesystem::path &temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = file;
        // Appending to the full path keeps the temporary in the target's folder, hence normally on
        // one filesystem, as rename() needs.
        temporary += ".tmp-" + randomUrlToken(12);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return FileDescriptor(fd);
        // Only a name collision is worth another token; other errors would likely repeat.
        if (errno != EEXIST)
            fail(temporary, "cannot be created", errno);
    }
    fail(file, "no free temporary name", EEXIST);
}

void writeAll(const FileDescriptor &fd, const std::filesystem::path &temporary, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd.get(), content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail(temporary, "write failed", errno);
        // A write may be partial: if 60 of 100 bytes are taken, the next pass sends the remaining
        // 40.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void replaceFileContent(const std::filesystem::path &file, std::string_view content)
{
    std::filesystem::path temporary;
    FileDescriptor fd = createUnique(file, temporary);
    try {
        writeAll(fd, temporary, content);
        // The mode asked for at creation is narrowed by the umask only; make it exact.
        if (::fchmod(fd.get(), 0600) != 0)
            fail(temporary, "cannot set its mode", errno);
        if (::fsync(fd.get()) != 0)
            fail(temporary, "cannot be flushed to disk", errno);
        // Released first, so the destructor cannot close the same number again, even when this
        // close fails.
        if (::close(fd.release()) != 0)
            fail(temporary, "cannot be closed", errno);
        if (::rename(temporary.c_str(), file.c_str()) != 0)
            fail(file, "cannot be replaced", errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk with its folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // Best effort: the new content is already in place, so a failure here is not reported.
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace ostrevin::dev_backend
