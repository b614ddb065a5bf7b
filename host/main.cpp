#include "host/app_delegate.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    ostrevin::AppDelegate delegate(&application);
    delegate.applicationDidFinishLaunching();
    return QGuiApplication::exec();
}
