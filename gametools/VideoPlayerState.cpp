/*
 * Walks the record's fields in one fixed order for both saving and loading; unpadded, their sizes
 * add up to kRecordSize, 36 bytes.
 */
#include "gametools/VideoPlayerState.h"

namespace GameTools {

void VideoPlayerState::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(loop);
    archive.Field(reserved);
    archive.Field(reserved1);
    archive.Field(reserved2);
    archive.Field(speed);
    archive.Field(colourTime);
    archive.Field(alphaTime);
    archive.Field(hasColourVideo);
    archive.Field(hasAlphaVideo);
    archive.Field(playState);
}

}  // namespace GameTools
