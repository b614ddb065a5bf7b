/*
 * Runs the program's runtime inside a test window, with plug-in calls going to a fake platform
 * instead of the system. The constructor wires window, engine and root item into the Binding;
 * begin() or start() then shows the window and starts the runtime. After that, tests look up items
 * by object name, send clicks and keys to the window, and read state through the runtime's scope.
 * The harness owns all these parts, and its destructor takes them down in a fixed order.
 */
#include "tests/support/app_harness.h"

#include "app/core/di/provider_scope.h"
#include "app/core/network/api_client.h"
#include "app/core/notices/notice_host.h"
#include "app/core/platform/binding.h"
#include "app/core/router/app_router.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/data/auth_repository.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace ostrevin::test {

AppHarness::AppHarness(std::vector<di::Override> overrides, QSize size)
    : m_window(std::make_unique<QQuickWindow>()), m_engine(std::make_unique<QQmlEngine>()),
      m_runtime(std::make_unique<AppRuntime>(std::move(overrides))), m_rootItem(std::make_unique<QQuickItem>())
{
    // Qt Quick Controls chooses its style when it is first loaded, so this comes before any QML.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    m_window->resize(size);
    // This sets the visual parent only; m_rootItem still owns the item.
    m_rootItem->setParentItem(m_window->contentItem());
    m_rootItem->setSize(size);
    EngineContext context;
    context.engine = m_engine.get();
    context.rootItem = m_rootItem.get();
    // The context holds plain pointers to parts the harness owns, so none of them may go before
    // the runtime does.
    context.messenger = &platform.messenger;
    context.assetsDir = QStringLiteral(OSTREVIN_BIN_DIR "/../share/ostrevin");
    Binding::ensureInitialized(context);
}

AppHarness::~AppHarness()
{
    // Views first, then the container they borrow from, then the engine.
    delete m_runtime->root();
    m_runtime.reset();
    m_rootItem.reset();
    m_engine.reset();
}

// Overrides that point the API client at a test server, with time-outs a test can shorten.
std::vector<di::Override> AppHarness::backendAt(const QString &origin, int receiveTimeoutMs, int totalTimeoutMs)
{
    // One storage object serves both overrides, so the client sees the token that the program
    // saves.
    auto storage = std::make_shared<TokenStorage>(std::make_shared<SecureStore>());
    const HeaderMap headers{{"X-Device-Platform", "macos"},
                            {"X-Device-Model", "Test"},
                            {"X-OS-Version", "macOS 14"},
                            {"X-App-Version", "1.0.0+1"},
                            {"X-Device-Id", "00000000000000000000000000000000"}};
    Endpoint endpoint;
    endpoint.baseUrl = origin;
    endpoint.receiveTimeout = std::chrono::milliseconds(receiveTimeoutMs);
    endpoint.totalTimeout = std::chrono::milliseconds(totalTimeoutMs);
    return {tokenStorageProvider.overrideWithValue(storage),
            apiClientProvider.overrideWithValue(createApiClient(storage, headers, endpoint))};
}

// Returns as soon as the runtime has started, without waiting for the root view. False means that
// the window was never exposed.
bool AppHarness::begin()
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    // Key events and focus need an active window.
    m_window->requestActivate();
    m_runtime->start();
    return true;
}

bool AppHarness::start()
{
    // The spy exists before begin() because the signal may come while the runtime starts. In that
    // case size() is already 1 and wait() is skipped, which would otherwise look for a second
    // signal.
    QSignalSpy shown(m_runtime.get(), &AppRuntime::rootShown);
    return begin() && (shown.size() > 0 || shown.wait(10000));
}

// Needs a scope, which may not exist yet early in start-up; the same holds for router(), notices()
// and location().
di::ProviderContainer &AppHarness::container() { return m_runtime->scope()->container(); }

AppRouter *AppHarness::router() { return container().read(routerProvider).get(); }

NoticeHost *AppHarness::notices() { return m_runtime->scope()->notices(); }

QString AppHarness::location() { return router()->location(); }

QQuickItem *AppHarness::item(const QString &objectName) const
{
    // Depth-first over the visual tree; the top page is built last, so the last visible
    // match wins.
    QQuickItem *found = nullptr;
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        // A hidden item ends the search of its whole branch, so visible children of a hidden page
        // are not found.
        if (!item->isVisible())
            return;
        if (item->objectName() == objectName)
            found = item;
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    visit(m_window->contentItem());
    return found;
}

bool AppHarness::waitForLocation(const QString &location, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The scope is tested first, because router() reads through it.
        if (m_runtime->scope() && router()->location() == location)
            return true;
        // Waiting this way keeps events running, without which the location could not change.
        QTest::qWait(10);
    }
    return false;
}

// Presses Tab count times and notes the accessible name of the item focused after each press. A
// stop without an accessible interface gives an empty text, so the list always has count entries.
QStringList AppHarness::tabStops(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        key(Qt::Key_Tab);
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
        names << (focused ? focused->text(QAccessible::Name) : QString());
    }
    return names;
}

void AppHarness::click(QQuickItem *item)
{
    // An item of 100 by 40 whose corner is at (20, 10) in the scene is clicked at (70, 30). The
    // item must have been laid out, or the click lands elsewhere.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
}

void AppHarness::type(const QString &text)
{
    // Each character goes as a click of an unknown key that carries the text, so accented letters
    // need no key code. It reaches whichever item has the focus.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_window.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void AppHarness::key(Qt::Key key) { QTest::keyClick(m_window.get(), key); }

} // namespace ostrevin::test
