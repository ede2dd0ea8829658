/*
 * Checks how the attributes of one layer element end up in a Sprite2DDescription, and which codes
 * the blend factor names give. Each table row pairs an element with the full text Describe makes
 * of the result, so a field that changes unasked fails the row just like one that is read wrongly.
 * The shared constants hold the text of untouched fields. The reader gets null as its second
 * argument throughout, so these rows cover what can be read from the element alone.
 */
#include "gametools/Sprite2DDescription.h"

#include "LayerElement.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileTextual.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace GameTools;

namespace {

using SpriteTests::Element;

// The fields a layer element can set, as one line.
std::string Describe(const Sprite2DDescription& d) {
    // A field left out here is not checked by the table below. The flip flags stand together, so
    // "flip 10" means flip_u alone. The position_given flag comes before the coordinates because
    // 0,0 can be a given position as well as a missing one. Default stream formatting prints 2.0f
    // as "2", and the expected strings rely on that.
    std::ostringstream out;
    out << "kind " << d.kind << " name '" << d.name << "' layer '" << d.texture_name << "' scale " << d.scale.x
        << "," << d.scale.y << " flip " << d.flip_u << d.flip_v << " blend " << d.disable_blend << " filter "
        << d.disable_filter << " rotate " << d.rotate_uv << " video '" << d.video_file << "|" << d.video_alpha_file
        << "|" << d.alpha_mask_file << "|" << d.sound_name << "' movement '" << d.movement_file << "' position "
        << d.position_given << " " << d.position.x << "," << d.position.y << " size " << d.size.x << ","
        << d.size.y << " sounds " << d.sounds.click << "|" << d.sounds.select << "|" << d.sounds.print;
    return out.str();
}

// In the order Describe prints them: click, select, print.
const std::string kDefaultSounds = "gui_default_button_click|gui_default_button_select|gui_default_edit_box_print";
// Covers the text from scale to size. A row that changes a field in this stretch has to spell out
// all of it.
const std::string kPlain = "scale 1,1 flip 00 blend 0 filter 0 rotate 0 video '|||' movement '' position 0 0,0 size 0,0";

TEST(Sprite2DDescription, LayerElementsFillTheDescription) {
    struct Case {
        const char* element;
        std::string expected;
    };
    // One number is read differently by field: scale='2' fills both axes, while position='3' gives
    // 3,0. An empty scale is not a missing one and gives 0,0 instead of 1,1. For rotate_uv, -2 is
    // kept but 5 and -7 fall back to 0, and any set disable_filter such as 7 is stored as 1.
    const Case cases[] = {
        {"<l/>", "kind 0 name '' layer '' " + kPlain + " sounds " + kDefaultSounds},
        {"<l type='edit_box' name='lid' texture_name='open'/>",
         "kind 6 name 'lid' layer 'open' " + kPlain + " sounds " + kDefaultSounds},
        // An unknown type keeps the window and still reads the sounds.
        {"<l type='list' button_click_sound='c' editbox_print_sound='p'/>",
         "kind 0 name '' layer '' " + kPlain + " sounds c|gui_default_button_select|p"},
        {"<l type='' button_select_sound='s'/>",
         "kind 0 name '' layer '' " + kPlain + " sounds gui_default_button_click|s|gui_default_edit_box_print"},
        // Without a type the sound attributes are not read.
        {"<l button_click_sound='c'/>", "kind 0 name '' layer '' " + kPlain + " sounds " + kDefaultSounds},
        {"<l type='check_box' scale='2'/>",
         "kind 2 name '' layer '' scale 2,2 flip 00 blend 0 filter 0 rotate 0 video '|||' movement '' position 0 "
         "0,0 size 0,0 sounds " + kDefaultSounds},
        {"<l scale='0.5 3' flip_uv='hv' disable_blend='1' disable_filter='7' rotate_uv='-2'/>",
         "kind 0 name '' layer '' scale 0.5,3 flip 11 blend 1 filter 1 rotate -2 video '|||' movement '' position "
         "0 0,0 size 0,0 sounds " + kDefaultSounds},
        // The letters name the mirror: "vertical" holds a v and no h.
        {"<l flip_uv='vertical' rotate_uv='5'/>",
         "kind 0 name '' layer '' scale 1,1 flip 01 blend 0 filter 0 rotate 0 video '|||' movement '' position 0 "
         "0,0 size 0,0 sounds " + kDefaultSounds},
        {"<l flip_uv='horizontal' rotate_uv='-7' scale=''/>",
         "kind 0 name '' layer '' scale 0,0 flip 10 blend 0 filter 0 rotate 0 video '|||' movement '' position 0 "
         "0,0 size 0,0 sounds " + kDefaultSounds},
        {"<l video_file='a.ogv' video_alpha_file='b.ogv' alpha_mask_file='m.png' sound_name='s' position='3' "
         "size='4 5'/>",
         "kind 0 name '' layer '' scale 1,1 flip 00 blend 0 filter 0 rotate 0 video 'a.ogv|b.ogv|m.png|s' movement "
         "'' position 1 3,0 size 4,5 sounds " + kDefaultSounds},
        // A still picture goes where the video would; a video wins over it.
        {"<l diffuse_file='d.png' sound_name='s'/>",
         "kind 0 name '' layer '' scale 1,1 flip 00 blend 0 filter 0 rotate 0 video 'd.png|||s' movement '' "
         "position 0 0,0 size 0,0 sounds " + kDefaultSounds},
        {"<l video_file='a.ogv' diffuse_file='d.png'/>",
         "kind 0 name '' layer '' scale 1,1 flip 00 blend 0 filter 0 rotate 0 video 'a.ogv|||' movement '' "
         "position 0 0,0 size 0,0 sounds " + kDefaultSounds},
        // The movement file goes with a material only.
        {"<l movement_file='m.mvf' position='1.5 -2'/>",
         "kind 0 name '' layer '' scale 1,1 flip 00 blend 0 filter 0 rotate 0 video '|||' movement '' position 1 "
         "1.5,-2 size 0,0 sounds " + kDefaultSounds},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so nothing one element set can reach the next.
        Sprite2DDescription d;
        // The temporary from Element lasts until the end of this statement, which covers the whole
        // call.
        ReadSprite2DDescription(Element(c.element).get(), nullptr, d);
        EXPECT_EQ(Describe(d), c.expected) << c.element;
    }

    // A null element is accepted and leaves the description as its constructor made it.
    Sprite2DDescription untouched;
    ReadSprite2DDescription(nullptr, nullptr, untouched);
    EXPECT_EQ(Describe(untouched), Describe(Sprite2DDescription()));
}

TEST(Sprite2DDescription, BlendFactorNamesGiveTheirCodes) {
    // The order is the test: a name's code is its index plus one, so src_alpha gives 4 and
    // one_minus_src_alpha gives 5.
    const char* names[] = {"one", "dst_color", "one_minus_dst_color", "src_alpha", "one_minus_src_alpha", "dst_alpha",
                           "one_minus_dst_alpha", "src_alpha_saturate", "src_color", "one_minus_src_color"};
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(ParseBlendFactor(names[i]), i + 1) << names[i];
    // "zero" has no code of its own and gives the same -1 as an unknown name; matching is also
    // case-sensitive.
    EXPECT_EQ(ParseBlendFactor("zero"), -1);
    EXPECT_EQ(ParseBlendFactor("ONE"), -1);
    EXPECT_EQ(ParseBlendFactor(""), -1);
}

}  // namespace
