// The cost of reading a JSON answer of many members on the window's thread: the
// program's parseJson against nlohmann's ordered_json::parse, whose insertion
// searches the members already read. Prints one row per member count.
//   ostrevin_bench_json_parse [--all] [count...]   (default 10000 50000 100000)
// The quadratic reader is timed only up to 50,000 members unless --all is given
// (100,000 take tens of seconds).
#include "app/core/network/json_parse.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace ostrevin;

namespace {
// The shape of a hostile sign-in answer: one flat object of numbered keys.
std::string flatObject(int members)
{
    std::string text = "{";
    for (int i = 0; i < members; ++i) {
        if (i)
            text += ',';
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + '}';
}

// The best of three runs, in milliseconds.
double bestMs(const std::function<std::size_t()> &run)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t size = run();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (size == 0)
            std::abort(); // the value must have been read
        best = std::min(best, spent.count());
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    bool all = false;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0)
            all = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {10000, 50000, 100000};

    std::printf("%10s %10s %16s %22s\n", "members", "KiB", "parseJson ms", "ordered_json::parse ms");
    for (const int members : counts) {
        const std::string text = flatObject(members);
        const double ours = bestMs([&] { return parseJson(text).size(); });
        std::printf("%10d %10.0f %16.1f", members, text.size() / 1024.0, ours);
        if (all || members <= 50000)
            std::printf(" %22.1f\n", bestMs([&] { return Json::parse(text).size(); }));
        else
            std::printf(" %22s\n", "(skipped)");
        std::fflush(stdout);
    }
    return 0;
}
