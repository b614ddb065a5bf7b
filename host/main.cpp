#include "host/app_delegate.h"
#include "host/log_category.h"
#include "host/platform/process_protection.h"
#include "host/single_instance.h"
#include "host/unresponsive_notice.h"

#include <QGuiApplication>

namespace {

// Opens the window, unless another process of this user session already shows it: that
// one is raised instead and this process ends without having touched the keychain. When
// that process does not answer, a window of this one says so, and closing it ends this
// process with 1.
QCoro::Task<> launch(ostrevin::AppDelegate &delegate, ostrevin::SingleInstance &instance)
{
    if (co_await instance.claim() == ostrevin::SingleInstance::Role::Second) {
        if (co_await instance.activateRunning()) {
            QCoreApplication::exit(0);
            co_return;
        }
        qCWarning(ostrevin::lcHost, "the program already runs but its window did not answer");
        QGuiApplication::setQuitOnLastWindowClosed(false); // the exit status is ours to give
        co_await ostrevin::sayRunningInstanceDoesNotAnswer();
        QCoreApplication::exit(1);
        co_return;
    }
    delegate.applicationDidFinishLaunching();
    instance.setWindow(delegate.window());
}

} // namespace

int main(int argc, char *argv[])
{
    ostrevin::protectProcessMemory();
    QGuiApplication application(argc, argv);
    ostrevin::AppDelegate delegate(&application);
    ostrevin::SingleInstance instance;
    const QCoro::Task<> launching = launch(delegate, instance);
    return QGuiApplication::exec();
}
