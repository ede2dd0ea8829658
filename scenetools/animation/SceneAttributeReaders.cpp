/*
 * Turns attribute text into typed values for sub-animations. Each reader first passes the text
 * through ResolveSceneAttributeText, which swaps a whole-text variable reference for the
 * variable's value from the owner's manager, and then parses the result. SubstituteTextVariables
 * serves displayed text instead and replaces markers anywhere inside it. A null text means the
 * attribute is absent, and the reader then leaves the caller's value alone, so defaults are set
 * before the call.
 */
#include "scenetools/animation/SceneAttributeReaders.h"

#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace SceneTools {

namespace {

const std::string& VariableValue(const SceneSubAnimation& owner, const std::string& name) {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string kEmpty;
    const SceneVariableManager* variables = owner.GetVariableManager();
    return variables != nullptr ? variables->GetVar(name) : kEmpty;
}

// strtod's reading of a number, in the C locale whatever the process's.
double ParseDouble(const std::string& text) {
    // std::from_chars ignores the locale but accepts neither leading white space nor a plus sign,
    // so both are skipped by hand.
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || (*first >= '\t' && *first <= '\r'))) ++first;
    // A sign of its own, as strtod reads it: "+-1" is no number.
    if (first < last && *first == '+') {
        ++first;
        // Without this test "+-1" would lose its plus and be read as -1.
        if (first < last && *first == '-') return 0.0;
    }
    double value = 0.0;
    // Text with no number at its start, or a number out of range, gives 0. Characters after the
    // number are ignored: "1.5px" reads as 1.5.
    if (std::from_chars(first, last, value).ec != std::errc()) return 0.0;
    return value;
}

}  // namespace

std::string ResolveSceneAttributeText(const char* text, const SceneSubAnimation& owner) {
    const size_t length = std::strlen(text);
    // Only text wholly enclosed in percent signs is a reference: "%speed%" has 7 characters, and
    // the 5 after the first are the name. The length test keeps a lone "%" from matching as both
    // its own start and end.
    if (length >= 2 && text[0] == '%' && text[length - 1] == '%') {
        return VariableValue(owner, std::string(text + 1, length - 2));
    }
    return text;
}

void ReadSceneStringAttribute(const char* text, const SceneSubAnimation& owner, std::string& value) {
    if (text != nullptr) value = ResolveSceneAttributeText(text, owner);
}

void ReadFloatAttribute(const char* text, const SceneSubAnimation& owner, float& value) {
    // Text that is present but not numeric sets the value to 0 rather than keeping the default.
    if (text != nullptr) value = static_cast<float>(ParseDouble(ResolveSceneAttributeText(text, owner)));
}

void ReadSceneBoolAttribute(const char* text, const SceneSubAnimation& owner, bool& value) {
    // Only a leading non-zero integer counts as true, so the word "true" reads as false.
    if (text != nullptr) value = std::atoi(ResolveSceneAttributeText(text, owner).c_str()) != 0;
}

void ReadVec2Attribute(const char* text, const SceneSubAnimation& owner, Kestrix::Vector2& value) {
    if (text != nullptr) GameTools::ParseVector2(ResolveSceneAttributeText(text, owner), value);
}

void ReadInt2Attribute(const char* text, const SceneSubAnimation& owner, Kestrix::Point& value) {
    if (text != nullptr) Kestrix::ParsePoint(ResolveSceneAttributeText(text, owner), value);
}

void ReadUIntAttribute(const char* text, const SceneSubAnimation& owner, uint32_t& value) {
    if (text != nullptr) {
        value = static_cast<uint32_t>(std::strtoul(ResolveSceneAttributeText(text, owner).c_str(), nullptr, 10));
    }
}

void ReadColorAttribute(const char* text, const SceneSubAnimation& owner, Kestrix::Color& value) {
    if (text == nullptr) return;
    float numbers[4];
    Kestrix::ParseVector4(ResolveSceneAttributeText(text, owner), numbers);
    value = Kestrix::Color(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void SubstituteTextVariables(std::wstring& text, const SceneSubAnimation& owner) {
    size_t scan = 0;
    for (;;) {
        const size_t open = text.find(L'#', scan);
        if (open == std::wstring::npos) return;
        const size_t close = text.find(L'#', open + 1);
        // A marker without a partner stays in the text as an ordinary character.
        if (close == std::wstring::npos) return;
        const std::wstring name = text.substr(open + 1, close - open - 1);
        // Variables hold UTF-8, as the scene files and scripts they come from.
        const std::wstring value =
            name.empty() ? std::wstring() : Kestrix::FromUtf8(VariableValue(owner, Kestrix::ToUtf8(name)));
        // Both markers go with the name, so "##" simply disappears. With a holding "x#y", "Hi
        // #a#!" has open 3 and close 5; three characters are replaced, giving "Hi x#y!", and the
        // scan resumes at 3 + 3 = 6, past the inserted marker.
        text.replace(open, close - open + 1, value);
        // Whatever the value holds is shown as it is, never read as markers.
        scan = open + value.size();
    }
}

}  // namespace SceneTools
