#include "embedding/view_controller.h"

#include "embedding/install_layout.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLibrary>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace ostrevin {

namespace {
// App and the assets sit beside the program, in the build tree, an installed tree and a
// macOS bundle alike.
InstallLayout layout()
{
    return installLayoutFor(QCoreApplication::applicationFilePath(), QStringLiteral(OSTREVIN_INSTALL_LIBDIR));
}
} // namespace

// Qt Quick (6.4) looks its "Accessible" attached type up once per process and keeps a
// miss for good. Any item asks for it as soon as assistive technology listens, the
// window's own content item already at the first resize; before Qt Quick's QML types
// are registered, that first answer is "none", and every name, role and state set in
// QML would then read empty to a screen reader for the rest of the run. So the moment
// assistive technology listens (or at once, if it already does), Qt Quick is imported,
// which registers them first. Without it the import costs nothing here: App's views
// import Qt Quick off the GUI thread.
class QtQuickTypesForAccessibility : public QAccessible::ActivationObserver {
public:
    explicit QtQuickTypesForAccessibility(QQmlEngine &engine) : m_engine(engine)
    {
        if (QAccessible::isActive())
            registerTypes();
        else
            QAccessible::installActivationObserver(this);
    }
    ~QtQuickTypesForAccessibility() override { QAccessible::removeActivationObserver(this); }
    Q_DISABLE_COPY_MOVE(QtQuickTypesForAccessibility)

    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            registerTypes();
    }

private:
    void registerTypes()
    {
        if (m_registered)
            return;
        m_registered = true;
        QQmlComponent importer(&m_engine);
        importer.setData("import QtQuick\nQtObject {}", QUrl());
        delete importer.create();
    }

    QQmlEngine &m_engine;
    bool m_registered = false;
};

ViewController::ViewController(QObject *parent)
    : QObject(parent), m_engine(std::make_unique<QQmlEngine>()), m_view(std::make_unique<QQuickItem>())
{
    m_context.engine = m_engine.get();
    m_context.rootItem = m_view.get();
    m_context.messenger = &m_messenger;
    m_context.assetsDir = layout().assetsDir;
    m_accessibleTypes = std::make_unique<QtQuickTypesForAccessibility>(*m_engine);
    QMetaObject::invokeMethod(this, &ViewController::runApp, Qt::QueuedConnection);
}

ViewController::~ViewController()
{
    // Items made by App belong to the view; they must go before the engine that made them.
    m_view.reset();
}

PluginRegistrar ViewController::registrarForPlugin(const QString &pluginName)
{
    return PluginRegistrar(pluginName, &m_messenger);
}

void ViewController::runApp()
{
    QLibrary app(layout().libraryDir + QStringLiteral("/App"));
    // The library stays loaded for the rest of the process: its QML types and code are
    // in use until the end.
    if (!app.load()) {
        emit engineFailed(app.errorString());
        return;
    }
    const auto entry = reinterpret_cast<AppEntryPoint>(app.resolve(kAppEntryPointName));
    if (!entry) {
        emit engineFailed(QStringLiteral("App has no entry point %1").arg(QLatin1String(kAppEntryPointName)));
        return;
    }
    entry(&m_context);
}

} // namespace ostrevin
