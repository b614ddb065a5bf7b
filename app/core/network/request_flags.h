#pragma once

#include <QString>
#include <QVariantMap>

namespace ostrevin {

// The extra value that makes a request go without the access token and keeps the
// stored credentials when it is answered with 401.
inline const QString kSkipAuth = QStringLiteral("skipAuth");

// Set only by the boolean true; the text "true" or any other value does not count.
inline bool isSkipAuth(const QVariantMap &extra)
{
    const QVariant value = extra.value(kSkipAuth);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

inline QVariantMap skipAuthExtra()
{
    QVariantMap extra;
    extra.insert(kSkipAuth, true);
    return extra;
}

} // namespace ostrevin
