#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

namespace ostrevin {

// The request a later start sends to the first over the local socket, and its answer.
// One line of JSON: {"request":"activate"} with the start's "desktop-startup-id" and
// "activation-token" when it has them. The first reads no more than this of a peer.
inline constexpr qsizetype kMaxActivationRequest = 2048;
inline constexpr qsizetype kMaxActivationValue = 512;
inline constexpr char kActivationAnswer[] = "ok\n";

QByteArray encodeActivationRequest(const QVariantMap &platformData);
// The activation data of a well-formed request line (its newline included); nothing for
// anything else: too long, not JSON, another request, unknown members, values that are
// not short texts of printable characters.
std::optional<QVariantMap> parseActivationRequest(const QByteArray &line);

} // namespace ostrevin
