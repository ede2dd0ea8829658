#pragma once
// Typed readers of narrow attribute texts. Each leaves its output as it was
// when the attribute is missing or has no value, so the caller's default
// stays in place. Integer and float attributes are read with GetAttribute and
// atoi / atof by the callers themselves.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

#include <string>

namespace GameTools {

void ReadStringAttribute(XMLNode<char>* node, const char* name, std::string& value);
// atoi of the value, non-zero meaning true ("true" therefore reads as false).
void ReadBoolAttribute(XMLNode<char>* node, const char* name, bool& flag);
// Zeroed first, then filled from the value's number list.
void ReadVector2Attribute(XMLNode<char>* node, const char* name, Kestrix::Vector2& vector);
void ReadPointAttribute(XMLNode<char>* node, const char* name, Kestrix::Point& point);
void ParseVector2(const std::string& text, Kestrix::Vector2& vector);
// A new[] copy of a NUL-terminated wide string (null for null).
void CopyWideString(const wchar_t* text, wchar_t*& out);

}  // namespace GameTools
