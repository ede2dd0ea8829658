#include "tools/pyrowriter/PyroPresetEffects.h"

#include "tools/pyrowriter/PyroEffectWriter.h"

#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"
#include "scenetools/pyro/CPyroParticleShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace PyroTools {

using namespace PyroParticles;

namespace {

struct Preset {
    const char* name;
    uint32_t dotDiameter;
    float dotHardness;
    int32_t blendSource;
    int32_t blendDestination;
    float rate;
    float life, lifeVariation;
    float speed, speedVariation;
    float direction, spread;
    float size, sizeVariation;
    float spin, spinVariation;
    float gravity;
    float endSize;       // size factor at the end of life
    float startRgb[3];
    float endRgb[3];
    float peakAlpha;     // alpha at the middle of life (sparks: at birth)
    bool fadeIn;
    // Presets whose emitters the layer carries as child emitters.
    std::vector<const char*> carries;
    // The picture file beside the effect that holds the dot, instead of the
    // file itself; none keeps it in the file.
    const char* outsidePicture = nullptr;
};

// Kit space: y points down, so -90 degrees is straight up.
const Preset kPresets[] = {
    {"sparks", 16, 0.6f, 4, 1, 60.0f, 0.7f, 0.3f, 170.0f, 0.4f, -90.0f, 110.0f, 6.0f, 0.3f, 0.0f, 0.0f, 320.0f,
     0.5f, {1.0f, 0.95f, 0.6f}, {1.0f, 0.3f, 0.05f}, 1.0f, false, {}},
    {"smoke", 32, 0.0f, 4, 5, 10.0f, 2.6f, 0.2f, 35.0f, 0.3f, -90.0f, 30.0f, 26.0f, 0.2f, 0.0f, 40.0f, -6.0f,
     3.0f, {0.55f, 0.55f, 0.58f}, {0.75f, 0.75f, 0.78f}, 0.45f, true, {}},
    {"dust", 8, 0.3f, 4, 5, 8.0f, 4.0f, 0.3f, 9.0f, 0.5f, 0.0f, 360.0f, 4.0f, 0.5f, 0.0f, 30.0f, 1.5f, 1.0f,
     {0.86f, 0.76f, 0.6f}, {0.8f, 0.7f, 0.55f}, 0.7f, true, {}},
    {"campfire", 24, 0.2f, 4, 1, 30.0f, 1.0f, 0.3f, 40.0f, 0.3f, -90.0f, 40.0f, 18.0f, 0.3f, 0.0f, 0.0f, -20.0f,
     0.3f, {1.0f, 0.8f, 0.3f}, {0.9f, 0.2f, 0.05f}, 0.8f, true, {"smoke", "sparks"}},
    {"embers", 12, 0.5f, 4, 1, 14.0f, 2.2f, 0.3f, 22.0f, 0.5f, -90.0f, 70.0f, 5.0f, 0.4f, 0.0f, 0.0f, -4.0f,
     0.4f, {1.0f, 0.7f, 0.3f}, {0.8f, 0.15f, 0.05f}, 0.9f, true, {}, "embers_dot.tga"},
    // Pale drops thrown up off falling water that fall back at once: a low
    // spray, not a plume.
    {"spray", 12, 0.3f, 4, 5, 24.0f, 0.7f, 0.3f, 70.0f, 0.4f, -90.0f, 140.0f, 6.0f, 0.4f, 0.0f, 0.0f, 180.0f,
     1.4f, {0.88f, 0.95f, 1.0f}, {0.62f, 0.78f, 0.95f}, 0.75f, false, {}},
    // Slow glints every way that keep close to where they are born: at most
    // 30 a second for at most 1.04 s.
    {"twinkle", 12, 0.5f, 4, 1, 10.0f, 0.8f, 0.3f, 20.0f, 0.5f, 0.0f, 360.0f, 6.0f, 0.3f, 0.0f, 90.0f, 0.0f,
     0.2f, {1.0f, 1.0f, 0.85f}, {1.0f, 0.85f, 0.4f}, 1.0f, true, {}},
};

const Preset* FindPreset(const std::string& name)
{
    for (const Preset& p : kPresets)
        if (name == p.name) return &p;
    return nullptr;
}

void SetFade(CPyroCurve& alpha, float peak, bool fadeIn)
{
    alpha.keys.clear();
    alpha.AddKey(0.0f, fadeIn ? 0.0f : peak);
    if (fadeIn) alpha.AddKey(0.3f, peak);
    alpha.AddKey(1.0f, 0.0f);
}

void SetRamp(CPyroCurve& curve, float from, float to)
{
    curve.keys.clear();
    curve.AddKey(0.0f, from);
    curve.AddKey(1.0f, to);
}

// The preset's emitter, its dot added to the file's shapes and its carried
// presets' emitters nested in its layer.
std::unique_ptr<CPyroParticleEmitterPrototype> BuildEmitter(const Preset& p, CPyroFile& file)
{
    std::unique_ptr<CPyroParticleShape> shape(new CPyroParticleShape);
    shape->name = std::string(p.name) + "_dot";
    shape->id = static_cast<uint32_t>(file.shapes.size()) + 1;
    shape->frameCount = 1;
    shape->frames.resize(1);
    shape->frames[0].picture = MakeSoftDotPicture(p.dotDiameter, p.dotHardness);
    if (p.outsidePicture != nullptr) {
        // The picture stays in the frame for OutsidePictures to write beside
        // the file; the newest layout stores only its name.
        shape->flags = CPyroParticleShape::kFramesOutsideFile;
        shape->sourceName = p.outsidePicture;
    }

    std::unique_ptr<CPyroParticleLayerPrototype> layer(new CPyroParticleLayerPrototype);
    layer->hasShape = true;
    layer->shapeId = shape->id;
    layer->shape = shape.get();
    layer->name = p.name;
    layer->blendSource = p.blendSource;
    layer->blendDestination = p.blendDestination;
    CPyroCurve* birth = layer->birthCurves;
    birth[BirthRate].SetConstant(p.rate);
    birth[BirthLife].SetConstant(p.life);
    birth[BirthLifeVariation].SetConstant(p.lifeVariation);
    birth[BirthSpeed].SetConstant(p.speed);
    birth[BirthSpeedVariation].SetConstant(p.speedVariation);
    birth[BirthDirection].SetConstant(p.direction);
    birth[BirthSpread].SetConstant(p.spread);
    birth[BirthSize].SetConstant(p.size);
    birth[BirthSizeVariation].SetConstant(p.sizeVariation);
    birth[BirthSpin].SetConstant(p.spin);
    birth[BirthSpinVariation].SetConstant(p.spinVariation);
    birth[BirthGravity].SetConstant(p.gravity);
    CPyroCurve* life = layer->lifeCurves;
    SetRamp(life[LifeSize], 1.0f, p.endSize);
    SetRamp(life[LifeRed], p.startRgb[0], p.endRgb[0]);
    SetRamp(life[LifeGreen], p.startRgb[1], p.endRgb[1]);
    SetRamp(life[LifeBlue], p.startRgb[2], p.endRgb[2]);
    SetFade(life[LifeAlpha], p.peakAlpha, p.fadeIn);
    file.shapes.push_back(std::move(shape));
    for (const char* carried : p.carries) layer->children.push_back(BuildEmitter(*FindPreset(carried), file));

    std::unique_ptr<CPyroParticleEmitterPrototype> emitter(new CPyroParticleEmitterPrototype);
    emitter->name = p.name;
    emitter->layers.push_back(std::move(layer));
    return emitter;
}

}  // namespace

std::vector<std::string> PresetEffectNames()
{
    std::vector<std::string> names;
    for (const Preset& p : kPresets) names.push_back(p.name);
    return names;
}

std::unique_ptr<CPyroFile> MakePresetEffect(const std::string& name)
{
    const Preset* preset = FindPreset(name);
    if (preset == nullptr) return nullptr;
    std::unique_ptr<CPyroFile> file(new CPyroFile(nullptr));
    file->emitters.push_back(BuildEmitter(*preset, *file));
    return file;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> OutsidePictures(const CPyroFile& file)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    for (const std::unique_ptr<CPyroParticleShape>& shape : file.shapes)
        if (shape->HasFramesOutsideFile() && !shape->frames.empty())
            pictures.emplace_back(shape->sourceName, shape->frames[0].picture);
    return pictures;
}

std::vector<uint8_t> MakeSoftDotPicture(uint32_t diameter, float hardness)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(diameter) * diameter * 4);
    const float radius = diameter * 0.5f;
    for (uint32_t y = 0; y < diameter; ++y) {
        for (uint32_t x = 0; x < diameter; ++x) {
            const float dx = (x + 0.5f - radius) / radius;
            const float dy = (y + 0.5f - radius) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = 0.0f;
            if (d < 1.0f) a = d <= hardness ? 1.0f : 1.0f - (d - hardness) / std::max(1.0f - hardness, 1e-3f);
            uint8_t* px = &rgba[(static_cast<size_t>(y) * diameter + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return EncodeTga(diameter, diameter, rgba);
}

}  // namespace PyroTools
