#pragma once
// The names of the script protocol as constants, one for each row of
// ScriptProtocol.inc (where each name's writer and reader are listed). A
// name made of a fixed start and a part of its own has the start as its
// constant: kCollected + place + "-" + layer path. A fixed value of a name
// has a constant of its own: kLoadingCanLoad is "can_load".

namespace ScriptNames {

#define KX_SCRIPT_NAME(constant, name, writer, reader) constexpr const char* k##constant = name;
#define KX_SCRIPT_PATTERN(constant, start, rest, writer, reader) constexpr const char* k##constant = start;
#define KX_SCRIPT_VALUE(constant, name, value, writer, reader) constexpr const char* k##constant = value;
#include "questengine/ScriptProtocol.inc"
#undef KX_SCRIPT_VALUE
#undef KX_SCRIPT_PATTERN
#undef KX_SCRIPT_NAME

}  // namespace ScriptNames
