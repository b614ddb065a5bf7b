#pragma once

#include "host/instance_channel.h"

namespace ostrevin {

// One window per user session over the session bus. The first process owns the name
// `hu.ostrevin.desktop` and answers org.freedesktop.Application.Activate; a later process
// finds the name taken and calls Activate on its owner.
class BusInstanceChannel : public InstanceChannel {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static constexpr auto kServiceName = "hu.ostrevin.desktop";
    static constexpr auto kObjectPath = "/hu/ostrevin/desktop";

    using InstanceChannel::InstanceChannel;

    // Unavailable when there is no session bus to ask.
    QCoro::Task<InstanceRole> claim() override;
    QCoro::Task<bool> activateRunning(QVariantMap platformData) override;

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platformData);
    Q_SCRIPTABLE void ActivateAction(const QString &name, const QVariantList &parameter,
                                     const QVariantMap &platformData);
};

} // namespace ostrevin
