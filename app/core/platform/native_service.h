#pragma once

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <stdexcept>

namespace ostrevin {

// A native service refused or failed a call. The message says what failed; it never
// carries a stored value.
class NativeServiceError : public std::runtime_error {
public:
    NativeServiceError(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code))
    {
    }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// One named channel to a native service of the host.
class NativeService {
public:
    explicit NativeService(QString channel) : m_channel(std::move(channel)) {}

    // Completes later, on the event loop, with the service's answer; fails with
    // NativeServiceError.
    QCoro::Task<QVariant> call(QString method, QVariant arguments = {}) const;

private:
    QString m_channel;
};

} // namespace ostrevin
