#pragma once
// The GUI sounds a sprite's control plays: the click and select sounds of
// buttons and check boxes, the print sound of edit boxes.

#include <string>

namespace GameTools {

template <typename T>
class XMLNode;

struct GUISoundNames {
    std::string click = "gui_default_button_click";
    std::string select = "gui_default_button_select";
    std::string print = "gui_default_edit_box_print";

    // Overwrites each name whose attribute the element carries.
    void Read(XMLNode<char>* element);
};

}  // namespace GameTools
