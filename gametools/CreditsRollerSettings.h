#pragma once
// How the credits roll: speed, what happens at the end, the bands in which
// lines fade in, stay and fade out (GUI units from the container's origin up)
// and the extra spacings and fonts.

#include <string>

namespace GameTools {

struct CreditsRollerSettings {
    // GUI units per second.
    float speed = 50.0f;
    // Start again from the first block when everything has scrolled out.
    bool loop = false;
    // After the last block, show "credits/block_end/title" and stop it in the view.
    bool endTitle = false;
    float fadeInHeight = 30.0f;
    float visibleHeight = 480.0f;
    float fadeOutHeight = 30.0f;
    // Added to the built-in spacings: 40 per line, 50 per title, 60 for the end title.
    float lineSpacing = 0.0f;
    float titleSpacing = 0.0f;
    float blockGap = 80.0f;
    std::string titleFontName;
    std::string lineFontName;
};

}  // namespace GameTools
