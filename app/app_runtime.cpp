#include "app/app_runtime.h"

#include "app/core/accessibility/hidden_text_accessible.h"
#include "app/core/device/device_info_service.h"
#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/platform/binding.h"
#include "app/core/router/route_table.h"
#include "app/core/storage/secure_store.h"
#include "app/core/theme/font_registry.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QStyleHints>
#include <QTextStream>

void qml_register_types_Ostrevin();

namespace ostrevin {

AppRuntime::AppRuntime(std::vector<di::Override> overrides, QObject *parent)
    : QObject(parent), m_overrides(std::move(overrides))
{
}

QCoro::Task<> AppRuntime::start()
{
    if (m_starting)
        co_return;
    m_starting = true;
    static const bool typesRegistered = [] {
        qml_register_types_Ostrevin();
        // Before the first input is made: an object keeps the accessible it first got.
        installHiddenTextAccessibility();
        // The module's qmldir lives in the library's resources, at qrc:/Ostrevin.
        Binding::context().engine->addImportPath(QStringLiteral("qrc:/"));
        FontRegistry::registerShippedFonts(Binding::context().assetsDir + QStringLiteral("/fonts"));
        // A steady caret: a screen that waits for the user draws no frames at all.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        return true;
    }();
    Q_UNUSED(typesRegistered);
    const QPointer<AppRuntime> self(this);
    preloadViews();

    HeaderMap headers;
    try {
        const DeviceInfoService deviceInfo(std::make_shared<SecureStore>());
        headers = co_await deviceInfo.headers();
    } catch (const std::exception &e) {
        QTextStream(stderr) << "Ostrevin: start-up failed: " << QString::fromUtf8(e.what()) << '\n';
        if (!self)
            co_return;
        m_starting = false;
        showRoot(QStringLiteral("StartupErrorPage.qml"));
        co_return;
    }
    if (!self)
        co_return;
    std::vector<di::Override> overrides{deviceHeadersProvider.overrideWithValue(std::move(headers))};
    overrides.insert(overrides.end(), m_overrides.begin(), m_overrides.end());
    m_scope = new ProviderScope(std::move(overrides), this);
    m_scope->attachTo(Binding::context().engine);
    showRoot(QStringLiteral("PelmarkApp.qml"));
    m_starting = false;
}

void AppRuntime::retry() { runDetached(start()); }

void AppRuntime::preloadViews()
{
    // Start-up mostly waits for the keychain before it may build anything. Meanwhile
    // the engine's loader thread resolves the imports and types of the root and of the
    // pages start-up can end on, so building them later takes only their creation.
    // Nothing is instantiated here; the components go once loaded.
    if (m_preloaded)
        return;
    m_preloaded = true;
    QStringList files{QStringLiteral("PelmarkApp.qml")};
    for (const char *path : {"/splash", "/login", "/"})
        if (const auto route = matchRoute(QLatin1String(path)))
            files.append(route->page);
    QQmlEngine *engine = Binding::context().engine;
    for (const QString &file : files) {
        auto *component = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Ostrevin/") + file),
                                            QQmlComponent::Asynchronous, this);
        if (!component->isLoading()) {
            component->deleteLater(); // already known to the engine
            continue;
        }
        connect(component, &QQmlComponent::statusChanged, component, [component](QQmlComponent::Status status) {
            if (status != QQmlComponent::Loading)
                component->deleteLater();
        });
    }
}

void AppRuntime::showRoot(const QString &file)
{
    const EngineContext &context = Binding::context();
    delete m_root;
    QQmlComponent component(context.engine, QUrl(QStringLiteral("qrc:/Ostrevin/") + file));
    QObject *root = component.createWithInitialProperties({{QStringLiteral("runtime"), QVariant::fromValue(this)}});
    if (!root) {
        QTextStream(stderr) << component.errorString();
        return;
    }
    root->setParent(context.rootItem);
    if (auto *item = qobject_cast<QQuickItem *>(root))
        item->setParentItem(context.rootItem);
    m_root = root;
    emit rootShown();
}

} // namespace ostrevin
