/*
 * Turns attribute texts looked up on a narrow node into strings, flags, vectors and points, and
 * copies wide strings. Each reader fetches the text first and writes its output only when that
 * text is not null; ReadVector2Attribute then leaves the number parsing to ParseVector2.
 */
#include "gametools/xml/XMLAttributeReaders.h"

#include "engine/core/StringUtils.h"

#include <cstdlib>
#include <cwchar>

namespace GameTools {

void ReadStringAttribute(XMLNode<char>* node, const char* name, std::string& value)
{
    const char* text = XMLNode<char>::GetAttribute(node, name);
    // An attribute that is present but empty still replaces the default, with an empty string.
    if (text != nullptr) value = text;
}

void ReadBoolAttribute(XMLNode<char>* node, const char* name, bool& flag)
{
    const char* text = XMLNode<char>::GetAttribute(node, name);
    // strtol rather than atoi: the same result without undefined overflow.
    if (text != nullptr) flag = std::strtol(text, nullptr, 10) != 0;
}

void ReadVector2Attribute(XMLNode<char>* node, const char* name, Kestrix::Vector2& vector)
{
    const char* text = XMLNode<char>::GetAttribute(node, name);
    if (text != nullptr) ParseVector2(text, vector);
}

void ReadPointAttribute(XMLNode<char>* node, const char* name, Kestrix::Point& point)
{
    const char* text = XMLNode<char>::GetAttribute(node, name);
    if (text == nullptr) return;
    int32_t values[2] = {0, 0};
    Kestrix::ParseInts(text, values, 2);
    point = Kestrix::Point(values[0], values[1]);
}

void ParseVector2(const std::string& text, Kestrix::Vector2& vector)
{
    float values[2] = {0.0f, 0.0f};
    Kestrix::ParseFloats(text, values, 2);
    vector = Kestrix::Vector2(values[0], values[1]);
}

void CopyWideString(const wchar_t* text, wchar_t*& out)
{
    if (text == nullptr) {
        out = nullptr;
        return;
    }
    const size_t n = std::wcslen(text);
    // The extra element holds the terminator, which the copy below includes. The array belongs to
    // the caller, who frees it with delete[]; whatever `out` pointed to before is not released.
    out = new wchar_t[n + 1];
    std::wmemcpy(out, text, n + 1);
}

}  // namespace GameTools
