#pragma once
// A type's name as written in the source, for messages that name types.

#include <string>
#include <typeinfo>

namespace Kestrix {

// "SceneTools::SceneFadeSubAnimationState", not the mangled name.
std::wstring TypeName(const std::type_info& type);

}  // namespace Kestrix
