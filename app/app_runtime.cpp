#include "app/app_runtime.h"

#include "app/core/accessibility/hidden_text_accessible.h"
#include "app/core/device/device_info_service.h"
#include "app/core/di/provider_scope.h"
#include "app/core/errors/error_reporting.h"
#include "app/core/logging/log_categories.h"
#include "app/core/platform/binding.h"
#include "app/core/router/route_table.h"
#include "app/core/storage/secure_store.h"
#include "app/core/theme/font_registry.h"
#include "app/startup_failure.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>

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
        return true;
    }();
    Q_UNUSED(typesRegistered);
    const QPointer<AppRuntime> self(this);
    showWaitPage();
    preloadViews();

    HeaderMap headers;
    try {
        const DeviceInfoService deviceInfo(std::make_shared<SecureStore>());
        headers = co_await deviceInfo.headers();
    } catch (const std::exception &e) {
        qCWarning(lcStartup, "start-up failed: %s", e.what());
        if (!self)
            co_return;
        m_starting = false;
        showRoot(QStringLiteral("StartupErrorPage.qml"),
                 {{QStringLiteral("explanation"), startupFailureExplanation(e)}});
        co_return;
    }
    if (!self)
        co_return;
    std::vector<di::Override> overrides{deviceHeadersProvider.overrideWithValue(std::move(headers))};
    overrides.insert(overrides.end(), m_overrides.begin(), m_overrides.end());
    m_scope = new ProviderScope(std::move(overrides), this);
    m_scope->attachTo(Binding::context().engine);
    m_starting = false;
    if (!showRoot(QStringLiteral("PelmarkApp.qml"))) {
        // A fault of the program itself, not of the keychain: said on the start-up error
        // page instead of a spinner that waits for ever. Its "Újra" starts afresh.
        delete m_scope;
        showRoot(QStringLiteral("StartupErrorPage.qml"),
                 {{QStringLiteral("explanation"), rootPageFailureExplanation()}});
    }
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

void AppRuntime::showWaitPage()
{
    m_waiting = true;
    if (!m_waitPageComponent) {
        // Compiled on the engine's loader thread: a keychain that answers at once (the
        // usual start) is not kept waiting for the page, which is then mostly never built.
        m_waitPageComponent = new QQmlComponent(Binding::context().engine,
                                                QUrl(QStringLiteral("qrc:/Ostrevin/StartupWaitPage.qml")),
                                                QQmlComponent::Asynchronous, this);
        connect(m_waitPageComponent, &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
            if (status == QQmlComponent::Ready)
                createWaitPage();
            else if (status == QQmlComponent::Error)
                qCWarning(lcQml).noquote() << m_waitPageComponent->errorString().trimmed();
        });
    }
    if (m_waitPageComponent->isReady())
        createWaitPage();
}

void AppRuntime::createWaitPage()
{
    if (!m_waiting || m_waitPage)
        return;
    QObject *page = m_waitPageComponent->create();
    if (!page)
        return;
    attach(page);
    m_waitPage = page;
    // The page a retry was asked from goes; later, since its button's handler may
    // still be running.
    if (m_root) {
        if (auto *item = qobject_cast<QQuickItem *>(m_root.data()))
            item->setVisible(false);
        m_root->deleteLater();
        m_root = nullptr;
    }
}

void AppRuntime::attach(QObject *page)
{
    QQuickItem *rootItem = Binding::context().rootItem;
    page->setParent(rootItem);
    if (auto *item = qobject_cast<QQuickItem *>(page))
        item->setParentItem(rootItem);
}

void AppRuntime::removeWaitPage()
{
    m_waiting = false;
    delete m_waitPage;
}

bool AppRuntime::showRoot(const QString &file, const QVariantMap &properties)
{
    const EngineContext &context = Binding::context();
    delete m_root;
    QQmlComponent component(context.engine, QUrl(QStringLiteral("qrc:/Ostrevin/") + file));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("runtime"), QVariant::fromValue(this));
    // Qt 6.4 crashes when asked to create a component that failed to compile.
    QObject *root = component.isReady() ? component.createWithInitialProperties(initial) : nullptr;
    if (!root) {
        qCWarning(lcQml).noquote() << component.errorString().trimmed();
        return false;
    }
    attach(root);
    m_root = root;
    // In the same turn as the root arrives: no frame without either.
    removeWaitPage();
    emit rootShown();
    return true;
}

} // namespace ostrevin
