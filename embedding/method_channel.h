#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ostrevin {

// One asynchronous call from App to a native service: a method name and its
// arguments, passed by value.
struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer to a MethodCall: a value (possibly null) or an error.
struct MethodResult {
    QVariant value;
    std::optional<QString> errorCode;
    QString errorMessage;

    static MethodResult success(QVariant value = {}) { return {std::move(value), std::nullopt, {}}; }
    static MethodResult error(QString code, QString message) { return {{}, std::move(code), std::move(message)}; }
    bool isError() const { return errorCode.has_value(); }
};

using ResultCallback = std::function<void(MethodResult)>;

// Handed to a channel handler with each call. It may be answered now or later,
// exactly once; a reply dropped without an answer answers with an error, so no
// caller ever waits forever.
class MethodReply {
public:
    explicit MethodReply(ResultCallback callback);
    void success(QVariant value = {}) const;
    void error(const QString &code, const QString &message) const;
    void notImplemented() const;
    void send(MethodResult result) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

using MethodCallHandler = std::function<void(const MethodCall &, MethodReply)>;

// The handler of a channel with one method, answered with `answer()`; any other method
// is not implemented.
MethodCallHandler answeringOneMethod(QString method, std::function<QVariant()> answer);

} // namespace ostrevin
