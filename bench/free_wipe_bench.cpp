// What wiping freed heap blocks costs (host/platform/linux/freed_memory_wipe.cpp): the
// same allocation patterns timed in two builds of this file, ostrevin_bench_free_plain
// (the C library's free and realloc) and ostrevin_bench_free_wipe (the program's). Prints
// nanoseconds per operation for each pattern; bench/run.sh runs both.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <typename Body>
void measure(const char *name, long operations, Body body)
{
    body(); // warm-up: the allocator's caches filled
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    std::printf("%-28s %8.1f ns/op\n", name, spent.count() / double(operations));
}

// Keeps the compiler from dropping work whose result is unused.
volatile std::size_t sink = 0;

} // namespace

int main()
{
    constexpr long kRounds = 200000;
    for (const std::size_t size : {32UL, 256UL, 4096UL, 65536UL}) {
        char name[64];
        std::snprintf(name, sizeof name, "malloc+free %zu B", size);
        measure(name, kRounds, [size] {
            for (long i = 0; i < kRounds; ++i) {
                void *block = std::malloc(size);
                static_cast<char *>(block)[0] = char(i);
                sink = sink + static_cast<unsigned char *>(block)[0];
                std::free(block);
            }
        });
    }
    // A QByteArray grown byte by byte to 4 KiB (realloc as it grows), as a request body.
    measure("QByteArray grown to 4 KiB", kRounds / 100 * 4096, [] {
        for (long i = 0; i < kRounds / 100; ++i) {
            QByteArray bytes;
            for (int j = 0; j < 4096; ++j)
                bytes.append(char(j));
            sink = sink + std::size_t(bytes.size());
        }
    });
    // Short-lived strings as QML bindings and JSON make them.
    measure("QString + std::string, 40 B", kRounds, [] {
        for (long i = 0; i < kRounds; ++i) {
            const QString text = QString::number(i) + QStringLiteral("-a-short-lived-string-value");
            const std::string utf8 = text.toStdString();
            sink = sink + utf8.size();
        }
    });
    // Many live blocks freed in another order than allocated.
    measure("1000 live blocks, 16-1024 B", kRounds, [] {
        std::vector<void *> live(1000, nullptr);
        for (long i = 0; i < kRounds; ++i) {
            const std::size_t slot = std::size_t(i * 7919) % live.size();
            std::free(live[slot]);
            live[slot] = std::malloc(16 + std::size_t(i * 31) % 1009);
        }
        for (void *block : live)
            std::free(block);
    });
    return 0;
}
