// The program's free and realloc (host/platform/linux/freed_memory_wipe.cpp), linked
// into this test as into the program: they keep the C library's contract and leave no
// freed block readable.
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

class TestFreedMemoryWipe : public QObject {
    Q_OBJECT

private slots:
    void freedBlockIsWiped_data();
    void freedBlockIsWiped();
    void reallocKeepsContents_data();
    void reallocKeepsContents();
    void reallocEdgeCases();
    void freeKeepsErrno();
};

namespace {
// A block's bytes looked at after it was freed, as another reader of the process would
// (the allocator's own words at its start aside).
bool holdsPattern(const unsigned char *bytes, std::size_t size)
{
    std::size_t same = 0;
    for (std::size_t i = 32; i < size; ++i)
        same += bytes[i] == 0xA5 ? 1 : 0;
    return same > 0;
}
} // namespace

void TestFreedMemoryWipe::freedBlockIsWiped_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("per-thread cache") << 64;
    QTest::newRow("small bin") << 2000;
    QTest::newRow("large") << 60000;
}

void TestFreedMemoryWipe::freedBlockIsWiped()
{
    QFETCH(int, size);
    auto *block = static_cast<unsigned char *>(std::malloc(std::size_t(size)));
    QVERIFY(block);
    std::memset(block, 0xA5, std::size_t(size));
    QVERIFY(holdsPattern(block, std::size_t(size)));
    // A block kept alive after it, so that the freed one is not merged into the top.
    void *guard = std::malloc(16);
    std::free(block);
    // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): reading the freed block is the point
    QVERIFY(!holdsPattern(block, std::size_t(size)));
    std::free(guard);
}

void TestFreedMemoryWipe::reallocKeepsContents_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("grows") << 100 << 5000;
    QTest::newRow("grows a little") << 100 << 120;
    QTest::newRow("shrinks a little") << 5000 << 4000;
    QTest::newRow("shrinks a lot") << 5000 << 100;
    QTest::newRow("to its own pages") << 100 << (1 << 22);
}

void TestFreedMemoryWipe::reallocKeepsContents()
{
    QFETCH(int, from);
    QFETCH(int, to);
    auto *block = static_cast<unsigned char *>(std::malloc(std::size_t(from)));
    QVERIFY(block);
    for (int i = 0; i < from; ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    auto *moved = static_cast<unsigned char *>(std::realloc(block, std::size_t(to)));
    QVERIFY(moved);
    QVERIFY(malloc_usable_size(moved) >= std::size_t(to));
    for (int i = 0; i < std::min(from, to); ++i)
        QCOMPARE(moved[i], static_cast<unsigned char>(i * 7));
    std::free(moved);
}

void TestFreedMemoryWipe::reallocEdgeCases()
{
    void *fresh = std::realloc(nullptr, 40);
    QVERIFY(fresh);
    QVERIFY(malloc_usable_size(fresh) >= 40);
    QCOMPARE(std::realloc(fresh, 0), nullptr); // freed, as glibc does
    // Too much: null with ENOMEM, and the old block stays as it was.
    auto *kept = static_cast<char *>(std::malloc(8));
    std::strcpy(kept, "kept");
    errno = 0;
    QCOMPARE(reallocarray(kept, SIZE_MAX / 2, 4), nullptr);
    QCOMPARE(errno, ENOMEM);
    errno = 0;
    QCOMPARE(std::realloc(kept, SIZE_MAX - 4096), nullptr);
    QCOMPARE(errno, ENOMEM);
    QCOMPARE(kept, "kept");
    std::free(kept);
}

void TestFreedMemoryWipe::freeKeepsErrno()
{
    void *block = std::malloc(100);
    errno = EINTR;
    std::free(block);
    std::free(nullptr);
    QCOMPARE(errno, EINTR);
}

QTEST_GUILESS_MAIN(TestFreedMemoryWipe)
#include "tst_freed_memory_wipe.moc"
