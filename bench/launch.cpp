// ostrevin_bench_launch PROGRAM [ARGS...]: reads CLOCK_MONOTONIC and execs PROGRAM in
// the same process with "--launched-at=<ns>" appended, so the program can tell how
// long it took from launch (exec, dynamic linking and all) to each of its moments.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::string launchedAt = "--launched-at=" + std::to_string(std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    std::vector<char *> arguments(argv + 1, argv + argc);
    arguments.push_back(launchedAt.data());
    arguments.push_back(nullptr);
    execv(argv[1], arguments.data());
    std::perror("exec");
    return 127;
}
