/*
 * Fills three sound names from one XML element, looking up a separate attribute for each of them.
 */
#include "gametools/GUISoundNames.h"

#include "gametools/xml/XMLAttributeReaders.h"

namespace GameTools {

void GUISoundNames::Read(XMLNode<char>* element) {
    ReadStringAttribute(element, "button_click_sound", click);
    ReadStringAttribute(element, "button_select_sound", select);
    ReadStringAttribute(element, "editbox_print_sound", print);
}

}  // namespace GameTools
