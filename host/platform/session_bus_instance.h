#pragma once

#include "host/instance_channel.h"

#include <memory>

namespace ostrevin {

// The desktop's own way for the starts of the program to meet: on Linux the session bus
// (the name `hu.ostrevin.desktop`, org.freedesktop.Application); nothing where the
// platform has no session bus (macOS).
std::unique_ptr<InstanceChannel> sessionBusInstance();

} // namespace ostrevin
