#pragma once

#include "app/core/network/interceptor.h"

#include <QList>
#include <QString>

#include <string>

namespace ostrevin::test {

// Records every request the client starts, inside the program, as its chain runs and
// before anything goes out: a request the server would see late (a loaded machine)
// is counted once the program has made it. A check that nothing was sent ends with a
// request that must be sent (a marker) and then compares the exact list: a stray
// request made before the marker is in the chain before it.
class SentRequests : public Interceptor {
public:
    QList<HttpRequest> list;

    QCoro::Task<> onRequest(HttpRequest request, RequestHandler handler) override
    {
        list.append(request);
        handler.next(std::move(request));
        co_return;
    }

    // A text field of the JSON body of the request at `index` ("" when absent).
    QString field(qsizetype index, const char *name) const
    {
        const auto &body = list.at(index).body;
        if (!body || !body->is_object() || !body->contains(name) || !body->at(name).is_string())
            return {};
        return QString::fromStdString(body->at(name).get<std::string>());
    }

    // Whether a request whose body has `name` set to `value` has been made.
    bool made(const char *name, const QString &value) const
    {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (field(i, name) == value)
                return true;
        return false;
    }
};

} // namespace ostrevin::test
