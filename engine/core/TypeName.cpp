/*
 * Demangles a type's runtime name through the C++ ABI and widens it, falling back to the raw name
 * when demangling fails.
 */
#include "engine/core/TypeName.h"

#include "engine/core/StringUtils.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kestrix {

std::wstring TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, so free must release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return ToWide(status == 0 && name ? name.get() : type.name());
}

}  // namespace Kestrix
