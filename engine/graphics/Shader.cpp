/*
 * Turns a material description into device state. Each layer has a matching entry in layerStates:
 * Update moves its clock and stores a texture index and, for grids, a texture matrix there, and
 * Apply reads those values back to set up one texture stage per layer. A shader with
 * pickFrameOnApply set has its texture index chosen by PickFrames just before use. The textures
 * pointer in each entry is filled in after construction by ShaderManager, and until then the layer
 * counts as having no texture.
 */
#include "engine/graphics/Shader.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D.h"

#include <algorithm>

namespace Kestrix {

Shader::Shader(const ShaderDescriptor& descriptor, ShaderTexturesManager* manager)
    : ShaderDescriptor(descriptor), texturesManager(manager) {
    for (const auto& layer : layers) {
        auto state = std::make_unique<ShaderLayerState>();
        // A frame count of 0 becomes 1, so the clock has at least one frame to stand on.
        state->animation = std::make_unique<AnimationControl>(std::max<uint32_t>(layer->frameCount, 1));
        state->animation->loop = true;
        state->animation->playing = true;
        state->animation->speed = layer->speed;
        layerStates.push_back(std::move(state));
    }
    // With no layers all_of is true, so an empty shader is still as well.
    still = std::all_of(layerStates.begin(), layerStates.end(), [](const std::unique_ptr<ShaderLayerState>& state) {
        return state->animation->frameCount <= 1;
    });
}

Shader::~Shader() {
    for (auto& state : layerStates) {
        ShaderTextures* textures = state->textures;
        // Several shaders may point at one texture set, so only the last one to go deletes it.
        if (textures != nullptr && --textures->useCount <= 0) delete textures;
    }
}

void Shader::Update() {
    // layers is public and can change after construction, so the loop stops at the shorter of the
    // two vectors.
    for (size_t i = 0; i < layerStates.size() && i < layers.size(); ++i) {
        ShaderLayerState& state = *layerStates[i];
        const ShaderLayer& layer = *layers[i];
        AnimationControl& animation = *state.animation;
        // A layer of one frame never moves: what the steps below would
        // settle on, without the clock.
        if (animation.frameCount <= 1) {
            // The matrix is left as it was: by default scale 1 and offset 0, which shows the whole
            // texture even for an atlas of one frame.
            state.textureIndex = layer.kind == LayerFrameSequence ? animation.currentFrame : 0;
            continue;
        }
        animation.Update();
        state.textureIndex = 0;
        const uint32_t frame = animation.currentFrame;
        const uint32_t cells = layer.columns * layer.rows;
        // The test excludes sequences instead of asking for LayerAtlas, so a LayerSingle record
        // with more than one cell animates as a grid too.
        if (layer.kind != LayerFrameSequence && layer.columns > 0 && layer.rows > 0 && cells > 1 &&
            animation.frameCount > 1) {
            // A strip of one row or column animates like any other grid; a
            // frame beyond the grid stays on its last cell.
            const uint32_t f = std::min(frame, cells - 1);
            // Cells run left to right, then row by row. With 4 columns, 2 rows and frame 5 this
            // gives column 1, row 1; frame 9 is first held to 7, which is column 3, row 1.
            const uint32_t column = f % layer.columns, row = f / layer.columns;
            state.scaleU = 0.999f / float(layer.columns);
            state.scaleV = 0.999f / float(layer.rows);
            // Dividing by 0.999 restores the full cell width, so offsets step by whole cells while
            // the window is 0.0005 of a cell short on either side and keeps off its neighbours.
            // Column 1 of 4 gives 1.0005 * 0.25 = 0.250125, with a scale of 0.24975.
            state.offsetU = (float(column) + 0.0005f) * state.scaleU / 0.999f;
            // Row 0 takes the highest V offset: with 2 rows it starts near 0.5 and row 1 near 0.
            state.offsetV = (float(layer.rows - 1 - row) + 0.0005f) * state.scaleV / 0.999f;
        } else if (layer.kind == LayerFrameSequence) {
            // Frame sequences pick their texture; a single texture (or a
            // grid without cells) stays at 0.
            state.textureIndex = frame;
        }
    }
}

void Shader::Apply() {
    RenderSystem* renderSystem = RenderSystem::Get();
    if (renderSystem == nullptr) return;
    PickFrames();
    if (alphaBlend) {
        renderSystem->SetAlphaBlend(true);
        renderSystem->SetBlend(srcBlend, destBlend);
    } else {
        renderSystem->SetAlphaBlend(false);
    }
    const uint32_t units = renderSystem->GetTextureUnits();
    const uint32_t count = uint32_t(std::min(layerStates.size(), layers.size()));
    for (uint32_t stage = 0; stage < count && stage < units; ++stage) {
        ShaderLayerState& state = *layerStates[stage];
        // PrepareFrame sets the stage's texture before the size is read below. When it returns
        // false it has set a null texture, and the stage needs no addressing or matrix.
        if (state.textures == nullptr || !state.textures->PrepareFrame(stage, state.textureIndex, filter)) continue;
        renderSystem->SetTextureAddressU(stage, layers[stage]->wrap);
        renderSystem->SetTextureAddressV(stage, layers[stage]->wrap);
        const Texture2D* texture = renderSystem->GetTexture(stage);
        // A missing or zero size counts as 1 to keep the divisions finite. For a width of 256 the
        // shift in U is 0.5 / 256, about 0.00195.
        const float w = texture != nullptr && texture->width > 0 ? float(texture->width) : 1.0f;
        const float h = texture != nullptr && texture->height > 0 ? float(texture->height) : 1.0f;
        // Texel centres lie half a texel in.
        renderSystem->SetTextureMatrix(stage, state.scaleU, state.scaleV, state.offsetU + 0.5f / w,
                                       state.offsetV - 0.5f / h);
    }
    // Most stages are empty already; skip the call for those.
    for (uint32_t stage = count; stage < units; ++stage)
        if (renderSystem->GetTexture(stage) != nullptr || renderSystem->IsForceApply())
            renderSystem->SetTexture(stage, nullptr);
}

void Shader::PickFrames() {
    // Without the flag textureIndex stays as Update or CloneShader left it.
    if (!pickFrameOnApply) return;
    const size_t count = std::min(layerStates.size(), layers.size());
    for (size_t stage = 0; stage < count; ++stage) {
        ShaderLayerState& state = *layerStates[stage];
        state.textureIndex = layers[stage]->kind == LayerFrameSequence ? state.animation->currentFrame : 0;
    }
}

bool Shader::AppliesAs(const Shader& applied, uint32_t units) {
    PickFrames();
    if (this == &applied) return true;
    // Blend codes matter only while blending is on, because Apply doesn't send them otherwise.
    if (alphaBlend != applied.alphaBlend ||
        (alphaBlend && (srcBlend != applied.srcBlend || destBlend != applied.destBlend)))
        return false;
    const size_t count = std::min(layerStates.size(), layers.size());
    // A different number of layers would make Apply clear different stages.
    if (layers.size() != applied.layers.size() || count != std::min(applied.layerStates.size(), applied.layers.size()))
        return false;
    // The filter a stage gets depends on the material's filtering and the
    // texture alone, so the same texture under the same setting samples alike.
    if (filter != applied.filter) return false;
    for (size_t stage = 0; stage < count && stage < units; ++stage) {
        const ShaderLayerState& a = *layerStates[stage];
        const ShaderLayerState& b = *applied.layerStates[stage];
        // Texture sets are compared by pointer, so two sets made separately from the same path
        // count as different and the answer is false.
        if (a.textures != b.textures || a.textureIndex != b.textureIndex || a.scaleU != b.scaleU ||
            a.scaleV != b.scaleV || a.offsetU != b.offsetU || a.offsetV != b.offsetV ||
            layers[stage]->wrap != applied.layers[stage]->wrap)
            return false;
    }
    return true;
}

Texture2D* Shader::GetAppliedTexture() {
    if (layerStates.empty() || layers.empty() || layerStates[0]->textures == nullptr) return nullptr;
    PickFrames();
    return layerStates[0]->textures->GetTexture(layerStates[0]->textureIndex);
}

Texture2D* Shader::GetLayerTexture(uint32_t frame) {
    // The frame is the caller's and the layer state stays untouched. ShaderTextures holds a number
    // past the end to its last texture, and a deferred one is fetched here on first use.
    if (layerStates.empty() || layerStates[0]->textures == nullptr) return nullptr;
    return layerStates[0]->textures->GetTexture(frame);
}

}  // namespace Kestrix
