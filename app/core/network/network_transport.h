#pragma once

#include "app/core/network/http_error.h"
#include "app/core/network/http_request.h"
#include "app/core/network/http_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <variant>

class QNetworkAccessManager;

namespace ostrevin {

// What one trip over the network gave: the answer (any status) or a failure.
using TransportResult = std::variant<HttpResponse, HttpError>;

// Sends requests with QNetworkAccessManager: the base address in front of each path,
// redirects followed only within the same origin, the system's proxy settings, and
// the two time-outs. Never fails: every failure comes back as an HttpError.
class NetworkTransport {
public:
    NetworkTransport(QString baseUrl, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout);
    ~NetworkTransport();
    NetworkTransport(const NetworkTransport &) = delete;
    NetworkTransport &operator=(const NetworkTransport &) = delete;

    // Takes the transport by shared pointer: it must outlive the trip, since the
    // manager owns the reply that is waited for.
    static QCoro::Task<TransportResult> send(std::shared_ptr<NetworkTransport> transport, HttpRequest request);

private:
    struct LaterDeleter {
        void operator()(QObject *object) const;
    };

    QNetworkAccessManager &manager();

    QString m_baseUrl;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_receiveTimeout;
    std::unique_ptr<QNetworkAccessManager, LaterDeleter> m_manager;
};

} // namespace ostrevin
