#include "host/app_delegate.h"
#include "host/log_category.h"
#include "host/platform/process_protection.h"
#include "host/second_start.h"
#include "host/single_instance.h"

#include <QGuiApplication>

namespace {

// Opens the window, unless another process of this user already shows it: that one is
// raised instead and this process ends without having touched the keychain.
QCoro::Task<> launch(ostrevin::AppDelegate &delegate, ostrevin::SingleInstance &instance)
{
    if (co_await instance.claim() == ostrevin::SingleInstance::Role::Second) {
        const int status = co_await ostrevin::handOverToRunningInstance(instance);
        QCoreApplication::exit(status);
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
