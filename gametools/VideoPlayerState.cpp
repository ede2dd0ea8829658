#include "gametools/VideoPlayerState.h"

#include "engine/core/FileBinary.h"

namespace GameTools {

void VideoPlayerState::Save(Kestrix::FileBinary& file) const {
    file.Write(1, &loop, 1);
    file.Write(1, &reserved, 1);
    file.Write(1, &reserved1, 4);
    file.Write(1, &reserved2, 4);
    file.Write(1, &speed, 4);
    file.Write(1, &colourTime, 8);
    file.Write(1, &alphaTime, 8);
    file.Write(1, &hasColourVideo, 1);
    file.Write(1, &hasAlphaVideo, 1);
    file.Write(1, &playState, 4);
}

void VideoPlayerState::Load(Kestrix::FileBinary& file) {
    file.Read(1, &loop, 1);
    file.Read(1, &reserved, 1);
    file.Read(4, &reserved1, 1);
    file.Read(4, &reserved2, 1);
    file.Read(4, &speed, 1);
    file.Read(8, &colourTime, 1);
    file.Read(8, &alphaTime, 1);
    file.Read(1, &hasColourVideo, 1);
    file.Read(1, &hasAlphaVideo, 1);
    file.Read(4, &playState, 1);
}

}  // namespace GameTools
