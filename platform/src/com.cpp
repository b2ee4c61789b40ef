// Identifiers, argument values and module paths of the component model.
#include "platform/com.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace platform::com {

std::string to_string(const Guid& id) {
    // The longest text is 2 braces, 32 hex digits and 4 hyphens, 38 characters, plus the closing
    // NUL.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.data1), static_cast<unsigned>(id.data2),
                  static_cast<unsigned>(id.data3), id.data4[0], id.data4[1], id.data4[2],
                  id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
    return text;
}

// Reads the held integer, or reads through a held pointer and so gives what the variable behind it
// contains now. A held pointer must point at a live variable, because it is followed without a
// test.
int32_t Value::as_int32() const {
    if (const int32_t* v = std::get_if<int32_t>(&v_)) return *v;
    if (int32_t* const* p = std::get_if<int32_t*>(&v_)) return **p;
    throw Error("type mismatch: the value is no 32-bit integer");
}

const std::string& Value::as_string() const {
    if (const std::string* v = std::get_if<std::string>(&v_)) return *v;
    if (std::string* const* p = std::get_if<std::string*>(&v_)) return **p;
    throw Error("type mismatch: the value is no string");
}

// Writes into whichever form is held and never changes the held type: with a pointer inside, the
// variable it points at changes and the pointer stays.
void Value::assign(int32_t v) {
    if (int32_t* own = std::get_if<int32_t>(&v_)) {
        *own = v;
    } else if (int32_t** p = std::get_if<int32_t*>(&v_)) {
        **p = v;
    } else {
        throw Error("type mismatch: the value is no 32-bit integer");
    }
}

void Value::assign(const std::string& v) {
    if (std::string* own = std::get_if<std::string>(&v_)) {
        *own = v;
    } else if (std::string** p = std::get_if<std::string*>(&v_)) {
        **p = v;
    } else {
        throw Error("type mismatch: the value is no string");
    }
}

std::string module_path(const void* address) {
    Dl_info info{};
    // dladdr() returns 0 when the address lies in no loaded module. The name it gives may be
    // relative, so realpath() below turns it into an absolute path without links; a failure at
    // either step gives an empty string.
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return {};
    return resolved;
}

}  // namespace platform::com
