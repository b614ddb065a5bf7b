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
// the system's proxy settings, the two time-outs and the overall deadline, answers
// capped at kMaxAnswerBytes. Only a 307 or 308 within the same origin is followed
// (method and body kept); any other redirect comes back as the answer it is. Never
// fails: every failure comes back as an HttpError.
class NetworkTransport {
public:
    NetworkTransport(QString baseUrl, std::chrono::milliseconds connectTimeout,
                     std::chrono::milliseconds receiveTimeout, std::chrono::milliseconds totalTimeout = {});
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
    std::chrono::milliseconds m_totalTimeout;
    std::unique_ptr<QNetworkAccessManager, LaterDeleter> m_manager;
};

} // namespace ostrevin
