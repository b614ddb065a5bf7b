#pragma once

#include "app/core/di/container.h"

#include <QObject>

#include <memory>

namespace ostrevin {

class NoticeHost;

// The root scope of the view tree: owns the dependency container and the window's
// notice host. Objects made by QML find it through their engine.
class ProviderScope : public QObject {
    Q_OBJECT
public:
    ProviderScope(std::vector<di::Override> overrides, QObject *parent = nullptr);
    ~ProviderScope() override;

    di::ProviderContainer &container() { return m_container; }
    NoticeHost *notices() const { return m_notices; }

    // Attaches this scope to the engine, so that of() finds it from any QML object.
    void attachTo(QObject *engine);
    // The scope of the engine that made `qmlObject`; null outside a scope.
    static ProviderScope *of(const QObject *qmlObject);

private:
    di::ProviderContainer m_container;
    NoticeHost *m_notices;
};

} // namespace ostrevin
