// Every heap block is wiped when it is given back: free and realloc of the whole process
// (Qt, its HTTP thread, the TLS layer, D-Bus, the C++ library) end up here, defined in
// the program itself so that the dynamic linker binds every library's calls to these.
// Buffers the program cannot reach (the HTTP layer's write buffer, a QByteArray's old
// block left behind by a growing realloc, a reply's read buffer) then hold a password or
// a token no longer than they live. glibc's own perturbation (M_PERTURB) is no help: it
// leaves blocks that go to the per-thread cache untouched.
//
// Under AddressSanitizer, which brings its own allocator, the sanitizer is asked to do the
// same (max_free_fill_size) instead.

#include <cerrno>
#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define OSTREVIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREVIN_ASAN 1
#endif
#endif

#ifdef OSTREVIN_ASAN

// The sanitizer's hook, under its name.
// NOLINTNEXTLINE(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl51-cpp)
extern "C" const char *__asan_default_options()
{
    // Freed blocks are filled with zeros, whatever their size (ASAN_OPTIONS may still
    // change single flags).
    return "max_free_fill_size=2147483647:free_fill_byte=0";
}

#else

#include <malloc.h>

extern "C" {
// NOLINTBEGIN(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl51-cpp): the C library's names

// glibc's allocator under its own names.
void *__libc_malloc(size_t size);
void __libc_free(void *block);

namespace {
// glibc's flag, in the size word before a block, for one that has pages of its own: those
// go back to the kernel (munmap) when freed, and no one can read them after that.
constexpr size_t kHasOwnPages = 0x2;

void wipe(void *block)
{
    if ((static_cast<const size_t *>(block)[-1] & kHasOwnPages) != 0)
        return;
    // All of the block, not only what was asked for: the spare room after a string's
    // end may hold what it held before it shrank.
    explicit_bzero(block, malloc_usable_size(block));
}
} // namespace

void free(void *block)
{
    if (block == nullptr)
        return;
    const int saved = errno; // free does not change errno (POSIX.1-2024)
    wipe(block);
    __libc_free(block);
    errno = saved;
}

void *realloc(void *block, size_t size)
{
    if (block == nullptr)
        return __libc_malloc(size);
    if (size == 0) {
        // glibc frees the block and answers a null pointer.
        free(block);
        return nullptr;
    }
    const size_t usable = malloc_usable_size(block);
    // Shrinking in place would hand the cut-off tail back unwiped; a block that keeps at
    // least half of its room stays as it is.
    if (size <= usable && size >= usable / 2)
        return block;
    // Otherwise glibc may move the block and leave the old one behind as it was: a new
    // block, the contents copied, the old one wiped and freed.
    void *moved = __libc_malloc(size);
    if (moved == nullptr)
        return nullptr; // errno is ENOMEM; the old block stays valid, as with realloc
    std::memcpy(moved, block, size < usable ? size : usable);
    free(block);
    return moved;
}

// glibc's own reallocarray would call its realloc directly.
void *reallocarray(void *block, size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

// NOLINTEND(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl51-cpp)
}

#endif
