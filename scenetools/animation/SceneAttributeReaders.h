#pragma once
// Readers of instruction attributes. Each takes the attribute's text (null
// when the attribute is absent, which leaves the target as it was) and the
// sub-animation whose variables fill values written as %name%: a whole value
// of that form is replaced by the variable's value (empty when missing)
// before it is parsed.

#include "engine/core/math/Color.h"
#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <string>

namespace SceneTools {

class SceneSubAnimation;

// The text to parse: the attribute text, or the value of the variable it names.
std::string ResolveSceneAttributeText(const char* text, const SceneSubAnimation& owner);

void ReadSceneStringAttribute(const char* text, const SceneSubAnimation& owner, std::string& value);
// C number locale whatever the process locale.
void ReadFloatAttribute(const char* text, const SceneSubAnimation& owner, float& value);
// The integer value of the text, non-zero meaning true.
void ReadSceneBoolAttribute(const char* text, const SceneSubAnimation& owner, bool& value);
// Zeroed, then up to two numbers of the text's number list.
void ReadVec2Attribute(const char* text, const SceneSubAnimation& owner, Kestrix::Vector2& value);
void ReadInt2Attribute(const char* text, const SceneSubAnimation& owner, Kestrix::Point& value);
// Base-10 unsigned.
void ReadUIntAttribute(const char* text, const SceneSubAnimation& owner, uint32_t& value);
// Zeroed, then up to four numbers: red, green, blue, alpha.
void ReadColorAttribute(const char* text, const SceneSubAnimation& owner, Kestrix::Color& value);

// Label texts: each #name# pair is replaced in place by the value of the
// variable it names (empty when missing). Only the marked occurrences are
// replaced, once each, and the scan goes on after each inserted value, so a
// value that itself holds "#...#" is shown as it is. A lone '#' stays.
void SubstituteTextVariables(std::wstring& text, const SceneSubAnimation& owner);

}  // namespace SceneTools
