#pragma once
// Text made safe inside an XML attribute or element, for the resolvers'
// printed trees. A line break is kept as a character reference, since a
// reader turns a bare one inside an attribute into a blank.

#include <string>

namespace ResolveTools {

inline std::string EscapedXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace ResolveTools
