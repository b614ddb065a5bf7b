#pragma once

#include <stdexcept>

namespace ostrevin {

// Raised by a factory that must never run because its provider is always overridden.
class UnimplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace ostrevin
