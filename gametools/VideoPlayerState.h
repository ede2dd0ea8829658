#pragma once
// A video player's position, speed, state and loop flag as saved with a scene.

#include "engine/core/FileFields.h"

#include <cstdint>

namespace GameTools {

class VideoPlayerState {
public:
    static constexpr uint32_t kRecordSize = 36;

    virtual ~VideoPlayerState() = default;
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list.
    void Sync(Kestrix::FieldArchive& archive);

    uint8_t loop = 0;
    uint8_t reserved = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    float speed = 0.0f;
    double colourTime = 0.0;
    double alphaTime = 0.0;
    uint8_t hasColourVideo = 0;
    uint8_t hasAlphaVideo = 0;
    int32_t playState = 0;
};

}  // namespace GameTools
