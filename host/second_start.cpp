#include "host/second_start.h"

#include "host/log_category.h"
#include "host/single_instance.h"
#include "host/unresponsive_notice.h"

#include <QGuiApplication>

#include <QCoro/QCoroTimer>

namespace ostrevin {
namespace {

// A request refused at once (the first has just ended) is not repeated sooner than this.
constexpr std::chrono::milliseconds kAskingInterval{1000};

} // namespace

QCoro::Task<int> handOverToRunningInstance(SingleInstance &instance)
{
    if (co_await instance.activateRunning())
        co_return 0;
    qCWarning(lcHost, "the program already runs but its window did not answer");
    QGuiApplication::setQuitOnLastWindowClosed(false); // the exit status is ours to give
    UnresponsiveNotice notice;
    while (notice.isOpen()) {
        const auto asked = std::chrono::steady_clock::now();
        // A request under way when the user closes the window still ends its wait: the
        // first may have raised its window after all.
        if (co_await instance.activateRunning()) {
            notice.close();
            co_return 0;
        }
        if (const auto since = std::chrono::steady_clock::now() - asked; since < kAskingInterval && notice.isOpen())
            co_await QCoro::sleepFor(kAskingInterval - since);
    }
    co_return 1;
}

} // namespace ostrevin
