#include "app/app_runtime.h"

#include "app/core/device/device_info_service.h"
#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/platform/binding.h"
#include "app/core/storage/secure_store.h"
#include "app/core/theme/font_registry.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTextStream>

void qml_register_types_Ostrevin();

namespace ostrevin {

AppRuntime &AppRuntime::instance()
{
    static AppRuntime *runtime = new AppRuntime(); // lives for the whole process
    return *runtime;
}

QCoro::Task<> AppRuntime::start()
{
    if (m_starting)
        co_return;
    m_starting = true;
    static const bool typesRegistered = [] {
        qml_register_types_Ostrevin();
        FontRegistry::registerShippedFonts(Binding::context().assetsDir + QString("/fonts"));
        return true;
    }();
    Q_UNUSED(typesRegistered);

    HeaderMap headers;
    try {
        headers = co_await DeviceInfoService(std::make_shared<SecureStore>()).headers();
    } catch (const std::exception &e) {
        QTextStream(stderr) << "Ostrevin: start-up failed: " << QString::fromUtf8(e.what()) << '\n';
        m_starting = false;
        showRoot(QString("StartupErrorPage.qml"), nullptr);
        co_return;
    }
    m_scope = new ProviderScope({deviceHeadersProvider.overrideWithValue(std::move(headers))}, this);
    m_scope->attachTo(Binding::context().engine);
    showRoot(QString("PelmarkApp.qml"), m_scope);
    m_starting = false;
}

void AppRuntime::retry() { runDetached(start()); }

void AppRuntime::showRoot(const QString &file, ProviderScope *scope)
{
    const EngineContext &context = Binding::context();
    delete m_root;
    QQmlComponent component(context.engine, QUrl(QString("qrc:/Ostrevin/") + file));
    QObject *root = component.createWithInitialProperties({{QString("runtime"), QVariant::fromValue(this)}});
    if (!root) {
        QTextStream(stderr) << component.errorString();
        return;
    }
    root->setParent(context.rootItem);
    if (auto *item = qobject_cast<QQuickItem *>(root))
        item->setParentItem(context.rootItem);
    m_root = root;
    Q_UNUSED(scope);
}

} // namespace ostrevin
