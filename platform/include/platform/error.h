#pragma once
// The one exception type of the project. Checked operations (bounds, overflow,
// conversions, damaged input) throw it; the routine that traps errors catches it
// and leaves its state as documented.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
