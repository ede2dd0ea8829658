/*
 * Wraps a GUI control as a game sprite whose picture comes from a model, a material, a video or a
 * texture pack layer, or which has no picture. The constructors fill a description and end in
 * Create, which makes the control, sets up the frame clock and registers the sprite with the
 * sprite manager. For sprites with frame offsets the base position is kept here, while the control
 * stands at that position shifted by the current frame. The two Apply methods carry the frame
 * chosen by the clock into the control's position, size and texture coordinates.
 */
#include "gametools/Sprite2D.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIScrollArea.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/PodVector.h"
#include "gametools/SpriteManager.h"
#include "gametools/VideoPlayer.h"
#include "gametools/xml/XMLAttributeReaders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using Kestrix::Vector2;

namespace GameTools {

namespace {

// Scales closer than this to 1 count as 1, and those closer to 0 count as 0.
constexpr float kTolerance = 0.0001f;

bool DiffersFromOne(const Vector2& v) {
    return std::fabs(v.x - 1.0f) >= kTolerance || std::fabs(v.y - 1.0f) >= kTolerance;
}

// Texture `index` of a material's first layer, or null when it has none.
Kestrix::Texture2D* LayerTexture(Kestrix::Shader* material, int64_t index) {
    // A negative index is turned away before the cast to unsigned could make it a huge number.
    if (material == nullptr || material->layerStates.empty() || index < 0) return nullptr;
    Kestrix::ShaderTextures* textures = material->layerStates[0]->textures;
    if (textures == nullptr || static_cast<uint64_t>(index) >= textures->frameTextures.size()) return nullptr;
    return textures->GetTexture(static_cast<uint32_t>(index));
}

// Guards code that goes on to use the first layer's state directly, as ApplyTexturePackFrame does.
bool HasTextures(const Kestrix::Shader* material) {
    return material != nullptr && !material->layerStates.empty() && material->layerStates[0]->textures != nullptr &&
           !material->layerStates[0]->textures->frameTextures.empty();
}

// The four texture coordinates of a control's quad, given as top-left,
// top-right, bottom-left, bottom-right; the quad keeps its vertices as
// top-right, bottom-right, top-left, bottom-left.
void WriteQuadTexCoords(Kestrix::Model* model, const Vector2& topLeft, const Vector2& topRight,
                        const Vector2& bottomLeft, const Vector2& bottomRight) {
    if (model == nullptr) return;
    Kestrix::VertexBuffer* vertices = model->GetActiveVertexBuffer();
    if (vertices == nullptr || vertices->GetCount() < 4) return;
    uint8_t* data = vertices->Lock(0, 4);
    if (data == nullptr) return;
    const Vector2 corners[4] = {topRight, bottomRight, topLeft, bottomLeft};
    for (uint32_t k = 0; k < 4; ++k) {
        const float uv[2] = {corners[k].x, corners[k].y};
        // Only the coordinates of each vertex are overwritten; the stride steps over its other
        // data. With a stride of 32 and coordinates at byte 24, vertex 2 is written at byte 88.
        std::memcpy(data + k * vertices->GetStride() + vertices->TexCoordOffset(), uv, sizeof(uv));
    }
    // The early returns all come before a successful Lock, so each lock is matched by this call.
    vertices->Unlock();
}

// A pixel coordinate truncated toward zero and kept within 0 .. last; a
// value that is no number counts as 0.
int32_t ClampedPixel(float value, int32_t last) {
    // Infinity counts as 0 too, as when a zero scale divides a distance. With last = 63, a value
    // of 12.9 gives 12, -3.7 gives 0 and 70 gives 63.
    if (!std::isfinite(value)) value = 0.0f;
    const float t = std::trunc(value);
    if (t <= 0.0f) return 0;
    if (t >= static_cast<float>(last)) return last;
    return static_cast<int32_t>(t);
}

// Builds the description in one expression, so that the XML constructor can delegate to the
// description constructor.
Sprite2DDescription DescriptionOf(XMLNode<char>* element, const DataKeeper* keeper) {
    Sprite2DDescription description;
    ReadSprite2DDescription(element, keeper, description);
    return description;
}

// The size of a material's first texture, or nothing without one.
Vector2 FirstTextureSize(Kestrix::Shader* material) {
    const Kestrix::Texture2D* texture = LayerTexture(material, 0);
    return texture != nullptr ? Vector2(float(texture->width), float(texture->height)) : Vector2(0.0f, 0.0f);
}

// A shown video whose window, when it has one, is visible.
std::unique_ptr<VideoPlayer> MakeShownVideo(const Sprite2DDescription& d) {
    auto video = std::make_unique<VideoPlayer>(d.video_file, d.video_alpha_file, d.alpha_mask_file, d.sound_name,
                                               nullptr, d.position, d.size, nullptr);
    video->show = true;
    if (Kestrix::GUIWindow* window = video->GetWindow()) {
        window->visible = true;
        window->UpdateVisibility();
    }
    return video;
}

// The looping clock of a texture-pack layer's frames at the layer's rate.
std::unique_ptr<Kestrix::AnimationControl> MakePackAnimation(const TexturePack::Layer* layer) {
    // A missing layer counts as one frame and an empty one is raised to one below, so the clock
    // has a frame to stand on. It runs only when there are two or more.
    const uint32_t frames = layer != nullptr ? static_cast<uint32_t>(layer->frames.size()) : 1;
    auto animation = std::make_unique<Kestrix::AnimationControl>(std::max<uint32_t>(frames, 1));
    animation->loop = true;
    animation->speed = layer != nullptr ? layer->frame_rate : 0.0f;
    animation->position = 0.0f;
    animation->playing = frames > 1;
    animation->finished = false;
    return animation;
}

// Fills the sprite's own blend settings; the material's factors are not touched here.
void CopyBlending(Sprite2D& sprite, const Sprite2DDescription& d) {
    sprite.disable_blend = d.disable_blend;
    sprite.disable_filter = d.disable_filter;
    sprite.blend_src = d.blend_src;
    sprite.blend_dst = d.blend_dst;
}

// Null covers both a missing layer and one without frames, so callers need a single check.
const TexturePack::Frame* FirstFrame(const TexturePack::Layer* layer) {
    return layer != nullptr && !layer->frames.empty() ? layer->frames.front().get() : nullptr;
}

// A pack sprite whose first frame has no texture starts without a material.
Kestrix::Shader* FirstFrameMaterial(TexturePack& pack, const TexturePack::Frame* first) {
    return first != nullptr && first->texture_index == -1 ? nullptr : pack.GetMaterial();
}

// The texture turns a description asks of its control.
void TurnTexture(Kestrix::GUIWindow& control, const Sprite2DDescription& d) {
    if (d.flip_u) control.FlipHorizontal();
    if (d.flip_v) control.FlipVertical();
    // The sign of rotate_uv picks the direction and its magnitude the number of turns: -2 calls
    // RotateTexture(false) twice.
    for (int32_t turn = 0; turn < std::abs(d.rotate_uv); ++turn) control.RotateTexture(d.rotate_uv > 0);
}

}  // namespace

// The element's settings need the finished control, so they come after the delegated constructor.
// The object counts as constructed by then, so if a setting throws, the destructor still runs and
// removes the control and the registration.
Sprite2D::Sprite2D(XMLNode<char>* element, const DataKeeper* keeper)
    : Sprite2D(DescriptionOf(element, keeper)) {
    ApplyElementSettings(element);
}

Sprite2D::Sprite2D(const Sprite2DDescription& description) { Create(description); }

Sprite2D::Sprite2D(const Vector2& position, Kestrix::Model* model, Kestrix::Shader* material) {
    Sprite2DDescription description;
    description.position_given = true;
    description.position = position;
    description.model = model;
    description.shader = material;
    // Used only when the model is null; with a model, Create passes the description's scale as the
    // size.
    description.size = Vector2(1.0f, 1.0f);
    Create(description);
}

Sprite2D::Sprite2D(const Vector2& uvScale, Kestrix::Shader* material, const Vector2& position, const Vector2& size) {
    Sprite2DDescription description;
    description.uv_scale = uvScale;
    description.shader = material;
    description.position_given = true;
    description.position = position;
    description.size = size;
    Create(description);
}

Sprite2D::Sprite2D(TexturePack* pack, const std::string& layerName) {
    Sprite2DDescription description;
    description.texture_pack = pack;
    description.texture_name = layerName;
    Create(description);
}

Sprite2D::Sprite2D(const Vector2& position, const Vector2& size) {
    Sprite2DDescription description;
    description.position_given = true;
    description.position = position;
    description.size = size;
    Create(description);
}

// This also runs for a sprite that was not registered, since Create returns before AddSprite when
// it has no control.
Sprite2D::~Sprite2D() {
    DestroyControl();
    if (SpriteManager* manager = SpriteManager::Get()) manager->RemoveSprite(this);
}

void Sprite2D::DestroyControl() {
    // Both pointers are borrowed, from ownAnimation, the material or the model, so they are
    // cleared before their owners go.
    frameAnimation = nullptr;
    modelAnimation = nullptr;
    ownAnimation.reset();
    if (video) {
        // The player deletes its window.
        control = nullptr;
        video.reset();
        return;
    }
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (control == nullptr || gui == nullptr) return;
    // The order matters. CreateGUIControl also stores a check box in typed.button and an edit box
    // in typed.textLabel, so the more special type has to be tested first, or a check box would be
    // passed to DeleteButton.
    if (typed.checkBox != nullptr)
        gui->DeleteCheckBox(typed.checkBox);
    else if (typed.button != nullptr)
        gui->DeleteButton(typed.button);
    else if (typed.slider != nullptr)
        gui->DeleteSlider(typed.slider);
    else if (typed.scrollArea != nullptr)
        gui->DeleteScrollArea(typed.scrollArea);
    else if (typed.editBox != nullptr)
        gui->DeleteEditBox(typed.editBox);
    else if (typed.textLabel != nullptr)
        gui->DeleteTextLabel(typed.textLabel);
    else
        gui->DeleteWindow(control);
    // With control cleared, a second call returns early instead of deleting the same control
    // again.
    control = nullptr;
    typed = TypedControl();
}

// Takes the first picture source present, in the order model, material, video, texture pack; with
// none of them the control is bare. A description naming both a model and a video therefore
// ignores the video. The sprite can end up without a control, which is why the other methods check
// for null.
void Sprite2D::Create(const Sprite2DDescription& d) {
    scale = Vector2(1.0f, 1.0f);
    color = Kestrix::Color(1.0f, 1.0f, 1.0f, 1.0f);
    packPosition = movementPosition = Vector2(0.0f, 0.0f);
    texturePack = nullptr;
    video.reset();
    name = d.name;
    kind = d.kind;
    CopyBlending(*this, d);

    try {
        if (d.model != nullptr) {
            // A model control takes the scale as its size.
            control = CreateGUIControl(d.model, d.shader, d.position, d.scale, d.sounds);
        } else if (d.shader != nullptr) {
            control = CreateGUIControl(nullptr, d.shader, d.position, d.size, d.sounds);
            // A size that is negative on both axes asks for the texture's own size: -1 by -1 with
            // a 256 x 128 texture becomes 256 x 128. A single negative axis is passed on
            // unchanged.
            if (control != nullptr && d.size.x < -kTolerance && d.size.y < -kTolerance)
                control->SetSize(FirstTextureSize(d.shader));
            if (!d.movement_file.empty()) {
                // A bad file throws from here, after the control was made; the catch block below
                // deletes that control.
                ReadMovementFile(d.movement_file, d.shader);
                movementPosition = d.position;
            }
        } else if (!d.video_file.empty()) {
            video = MakeShownVideo(d);
            // The window stays the player's property. A player without one leaves control null,
            // and Create then ends without registering the sprite.
            control = video->GetWindow();
        } else if (d.texture_pack != nullptr) {
            texturePack = d.texture_pack;
            layerName = d.texture_name;
            layer = texturePack->GetLayer(layerName);
            // No frame has index -1, so the first ApplyTexturePackFrame does its full update.
            shownFrame = -1;
            const TexturePack::Frame* first = FirstFrame(layer);
            control = CreateGUIControl(nullptr, FirstFrameMaterial(*texturePack, first), d.position, d.size, d.sounds);
            // Without a given position the sprite starts at its first frame's offset. Later frames
            // are shifted only by their difference from that offset, so the first frame stands
            // exactly at packPosition.
            packPosition = d.position_given || first == nullptr ? d.position : first->offset;
            // The sprite manager decides hover by the frame's mask.
            control->externalHover = true;
        } else {
            control = CreateGUIControl(nullptr, nullptr, d.position, d.size, d.sounds);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call for its own object, so the control has
        // to be deleted here.
        DestroyControl();
        throw;
    }
    if (control == nullptr) return;
    Kestrix::Model* model = control->GetModel();

    if (DiffersFromOne(d.uv_scale) && model != nullptr) model->ScaleTexCoords(d.uv_scale.x, d.uv_scale.y);
    if (DiffersFromOne(d.scale)) SetScale(d.scale);
    modelAnimation = model != nullptr ? model->animationControl.get() : nullptr;

    if (texturePack != nullptr) {
        // Pack frames run on the sprite's own clock; ApplyTexturePackFrame stops the material's
        // animation so that the two cannot disagree.
        ownAnimation = MakePackAnimation(layer);
        frameAnimation = ownAnimation.get();
        ApplyTexturePackFrame();
    } else {
        RetakeFrameAnimation();
    }
    TurnTexture(*control, d);
    // Registration comes last, when the control and the animation pointers are in place for
    // whoever reaches the sprite through the manager.
    Kestrix::Require<SpriteManager>(L"Sprite2D::Create").AddSprite(this);
}

// Makes the control that kind asks for and returns it as a plain window, while typed keeps the
// same object under its special types. DestroyControl later reads typed to choose the matching
// delete call, so a new kind needs a branch in both places.
Kestrix::GUIWindow* Sprite2D::CreateGUIControl(Kestrix::Model* model, Kestrix::Shader* material,
                                               const Vector2& position, const Vector2& size,
                                               const GUISoundNames& sounds) {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (gui == nullptr) return nullptr;
    const Kestrix::ShaderDescriptor* descriptor = material;
    Kestrix::GUIWindow* made = nullptr;
    typed = TypedControl();
    switch (kind) {
        case SpriteWindow: made = gui->CreateWindow(position, size, model, descriptor, nullptr); break;
        case SpriteButton:
        case SpriteCheckBox: {
            if (kind == SpriteButton) {
                typed.button = gui->CreateButton(position, size, model, descriptor);
            } else {
                typed.checkBox = gui->CreateCheckBox(position, size, model, descriptor);
                // A check box is a button as well, so both kinds get their sounds through this one
                // pointer.
                typed.button = typed.checkBox;
            }
            if (typed.button != nullptr) {
                typed.button->clickSoundName = sounds.click;
                typed.button->selectSoundName = sounds.select;
            }
            made = typed.button;
            break;
        }
        case SpriteSlider: made = typed.slider = gui->CreateSlider(position, size, model, descriptor); break;
        case SpriteScrollArea:
            made = typed.scrollArea = gui->CreateScrollArea(position, size, model, descriptor);
            break;
        case SpriteTextLabel:
            made = typed.textLabel = gui->CreateTextLabel(position, size, model, descriptor, nullptr);
            break;
        case SpriteEditBox: {
            typed.editBox = gui->CreateEditBox(position, size, model, descriptor, nullptr);
            typed.textLabel = typed.editBox;
            if (typed.editBox != nullptr) typed.editBox->printSoundName = sounds.print;
            made = typed.editBox;
            break;
        }
        default: break;
    }
    // Reached for an unknown kind and also when the chosen create call returned null. In both
    // cases typed holds only null pointers, so DestroyControl will use DeleteWindow, which matches
    // the window made here.
    if (made == nullptr) {
        Kestrix::LogError(L"(Sprite2D::CreateGUIControl): Unknown '" + std::to_wstring(kind) + L"' sprite type");
        // The control goes as the window it is.
        kind = SpriteWindow;
        made = gui->CreateWindow(position, size, model, descriptor, nullptr);
    }
    return made;
}

void Sprite2D::ApplyElementSettings(XMLNode<char>* element) {
    if (element == nullptr || control == nullptr) return;
    if (const char* text = XMLNode<char>::GetAttribute(element, "color")) {
        float values[4];
        Kestrix::ParseVector4(text, values);
        SetColor(Kestrix::Color(values[0], values[1], values[2], values[3]));
    }
    // Read after the colour, so an alpha attribute replaces the colour's fourth value.
    if (const char* text = XMLNode<char>::GetAttribute(element, "alpha")) SetAlpha(static_cast<float>(std::atof(text)));
    if (const char* text = XMLNode<char>::GetAttribute(element, "enabled")) {
        // Only a number other than 0 enables the control. Text without a leading number, such as
        // "true", reads as 0 and disables it.
        control->enabled = std::strtol(text, nullptr, 10) != 0;
        control->UpdateEnabled();
    }
    if (const char* text = XMLNode<char>::GetAttribute(element, "click_priority")) {
        long value = std::strtol(text, nullptr, 10);
        // The clamp comes before the narrowing cast: where long has 64 bits, 3000000000 becomes
        // 2147483647 instead of wrapping to a negative priority.
        control->clickPriority = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    }

    const std::wstring node = Kestrix::ToWide(element->name);
    Kestrix::Model* model = control->GetModel();
    // Copies both factors each time, so changing one keeps the other in step with the sprite.
    // Without a material the values stay in the sprite alone.
    const auto writeFactors = [&]() {
        if (model != nullptr && model->shader != nullptr) {
            model->shader->srcBlend = static_cast<uint32_t>(blend_src);
            model->shader->destBlend = static_cast<uint32_t>(blend_dst);
        }
    };
    if (const char* text = XMLNode<char>::GetAttribute(element, "blend_mode")) {
        const std::string mode = text;
        if (mode == "normal") {
            blend_src = 4;
            blend_dst = 5;
        } else if (mode == "add") {
            blend_src = 4;
            blend_dst = 1;
        } else if (mode == "multiply") {
            blend_src = 2;
            blend_dst = 0;
        } else if (mode == "none") {
            // Only the flag changes; the two factors keep the values they had.
            disable_blend = true;
        } else {
            Kestrix::LogAbort(L"wrong blend_mode: " + Kestrix::ToWide(mode) + L" node: " + node);
        }
        writeFactors();
    }
    const auto readFactor = [&](const char* attribute, int32_t& factor) {
        const char* text = XMLNode<char>::GetAttribute(element, attribute);
        if (text == nullptr) return;
        const std::string value = text;
        // The word "zero" is handled here and other words go to ParseBlendFactor, whose negative
        // result marks an unknown one.
        const int32_t code = value == "zero" ? 0 : ParseBlendFactor(value);
        if (code < 0)
            Kestrix::LogAbort(L"wrong " + Kestrix::ToWide(attribute) + L": " + Kestrix::ToWide(value) + L" node: " + node);
        factor = code;
        writeFactors();
    };
    // Single factors are read after blend_mode and so override half of its preset: "add" with a
    // blend_factor_dst of "zero" ends as 4 and 0.
    readFactor("blend_factor_src", blend_src);
    readFactor("blend_factor_dst", blend_dst);
}

// Loads one offset and one size for each frame of the material's first layer. A FileError is
// logged and thrown on as an Error, which Create lets through after deleting the control.
void Sprite2D::ReadMovementFile(const std::string& fileName, Kestrix::Shader* material) {
    std::string path = fileName;
    // The name is resolved against the file of the material's first texture; a material without
    // layers leaves it as given.
    if (material != nullptr && !material->layers.empty()) {
        std::string texturePath;
        material->GetFrameFileName(texturePath, 0, 0);
        Kestrix::ResolveRelativePath(texturePath, fileName, path);
    }
    const std::wstring shown = Kestrix::ShownPath(path);
    // Without a layer the count is 0, and then only a file with two empty lists passes the check
    // below.
    const uint32_t frameCount = material != nullptr && !material->layerStates.empty()
                                    ? material->layerStates[0]->animation->frameCount
                                    : 0;
    try {
        Kestrix::FileManager* files = Kestrix::FileManager::Get();
        if (files == nullptr) throw Kestrix::FileError(L"Failed to open '" + shown + L"' file");
        std::unique_ptr<Kestrix::FileBinary> file = files->OpenRead(path, MovementFileThreshold);
        uint32_t size = 0;
        char tag[5] = {};
        int32_t version = 0;
        // The header takes 13 bytes: a 4-byte size, a 5-byte tag and a 4-byte version. The size
        // has to equal the length of the whole file, so a file cut short is refused before its
        // lists are read.
        file->Read(4, &size, 1);
        file->Read(1, tag, 5);
        file->Read(4, &version, 1);
        if (std::memcmp(tag, "KXMVF", 5) != 0 || size != file->GetSize())
            throw Kestrix::FileError(L"Incorrect '" + shown + L"' file format");
        if (version != MovementFileVersion)
            throw Kestrix::FileError(L"Incorrect '" + shown + L"' format version, current is " +
                                     std::to_wstring(MovementFileVersion));
        // Both lists are read into locals and moved to the members only after the count check, so
        // a refused file leaves the sprite's frame data unchanged.
        std::vector<Vector2> offsets;
        std::vector<Vector2> sizes;
        ReadPodVector(offsets, *file);
        ReadPodVector(sizes, *file);
        if (offsets.size() != frameCount || sizes.size() != frameCount)
            throw Kestrix::FileError(L"Incorrect '" + shown + L"' file. (incorrect frames count)");
        frameOffsets = std::move(offsets);
        frameSizes = std::move(sizes);
    } catch (const Kestrix::FileError& e) {
        Kestrix::LogError(e.GetMessage());
        throw Kestrix::Error(e.GetMessage());
    }
}

// Has to follow a change of the model's material. The clock belongs to the material's first layer,
// so a pointer kept from the former material could outlive it.
void Sprite2D::RetakeFrameAnimation() {
    Kestrix::Model* model = control != nullptr ? control->GetModel() : nullptr;
    Kestrix::Shader* material = model != nullptr ? model->shader : nullptr;
    frameAnimation = material != nullptr && !material->layerStates.empty()
                         ? material->layerStates[0]->animation.get()
                         : nullptr;
}

void Sprite2D::SetParent(Sprite2D* parent) {
    if (control == nullptr) return;
    // A parent that has no control is treated like no parent: null is passed on.
    control->SetParent(parent != nullptr ? parent->control : nullptr);
}

uint32_t Sprite2D::CurrentFrame() const { return frameAnimation != nullptr ? frameAnimation->currentFrame : 0; }

const TexturePack::Frame* Sprite2D::CurrentPackFrame() const {
    if (layer == nullptr || layer->frames.empty()) return nullptr;
    // The index is held to the last frame, so a clock that runs beyond the layer still finds one:
    // frame 9 of a layer with 4 frames gives index 3.
    const size_t index = std::min<size_t>(CurrentFrame(), layer->frames.size() - 1);
    return layer->frames[index].get();
}

void Sprite2D::SetPosition(const Vector2& position) {
    if (control == nullptr) return;
    if (texturePack != nullptr) {
        packPosition = position;
        const TexturePack::Frame* frame = CurrentPackFrame();
        if (frame != nullptr) {
            // The caller's position is where the first frame stands. With a first offset of (10,
            // 5) and a current one of (13, 4), position (100, 100) puts the control at (103, 99).
            control->SetPosition(position + (frame->offset - layer->frames.front()->offset));
        } else {
            control->SetPosition(position);
        }
    } else if (!HasMovementData()) {
        control->SetPosition(position);
    } else {
        // Movement offsets are added in full, not relative to the first frame as for a texture
        // pack.
        movementPosition = position;
        const uint32_t i = CurrentFrame();
        control->SetPosition(i < frameOffsets.size() ? position + frameOffsets[i] : position);
    }
}

// Answers the base position for sprites with frame offsets, not the control's shifted one. Reading
// it and setting it again therefore does not add the offset a second time.
Vector2 Sprite2D::GetPosition() const {
    if (texturePack != nullptr) return packPosition;
    if (!HasMovementData()) return control != nullptr ? control->GetPosition() : Vector2(0.0f, 0.0f);
    return movementPosition;
}

// Built on the base position, so the current frame's offset is left out; HitTest starts from the
// control's position, which includes it.
Vector2 Sprite2D::GetScreenPosition() const {
    const Vector2 parent = control != nullptr ? control->GetParentAbsolutePosition() : Vector2(0.0f, 0.0f);
    return GetPosition() + parent;
}

void Sprite2D::SetScale(const Vector2& newScale) {
    if (control != nullptr) {
        // An axis scaled to nothing cannot give its size back; it keeps the
        // size it has rather than dividing by zero.
        Vector2 size = control->GetSize();
        // The old scale is divided out before the new one goes in: a control 80 wide at scale 2
        // becomes 80 / 2 * 3 = 120 wide at scale 3.
        if (std::fabs(scale.x) >= kTolerance) size.x = size.x / scale.x * newScale.x;
        if (std::fabs(scale.y) >= kTolerance) size.y = size.y / scale.y * newScale.y;
        control->SetSize(size);
    }
    // Stored after the resize, which still needs the old value. The next call relies on this being
    // the scale behind the control's present size.
    scale = newScale;
}

void Sprite2D::SetColor(const Kestrix::Color& newColor) {
    color = newColor;
    if (control != nullptr) control->SetColor(newColor);
}

// The sprite keeps the value as given, while the control gets it clamped: 1.5 is stored as 1.5 but
// shown as 1.
void Sprite2D::SetAlpha(float alpha) {
    color.a = alpha;
    if (control == nullptr) return;
    control->ownAlpha = std::clamp(alpha, 0.0f, 1.0f);
    control->UpdateAlpha();
}

// Clamps before storing, unlike SetAlpha, so repeated steps stay within 0 .. 1. From 0.9 a step of
// 0.3 stores and returns 1, which tells a fading caller that the end is reached.
float Sprite2D::AddAlpha(float delta) {
    const float alpha = std::clamp(color.a + delta, 0.0f, 1.0f);
    SetAlpha(alpha);
    return alpha;
}

void Sprite2D::SetShaderDescriptor(const Kestrix::ShaderDescriptor& descriptor) {
    Kestrix::Model* model = control != nullptr ? control->GetModel() : nullptr;
    if (model == nullptr) return;
    model->SetShaderDescriptor(descriptor);
    if (model->shader != nullptr) {
        // The new material gets the same factors as blend_mode "normal", whatever blend_src and
        // blend_dst hold.
        model->shader->alphaBlend = true;
        model->shader->srcBlend = 4;
        model->shader->destBlend = 5;
    }
    // The material may have changed, so the frame clock is fetched again from the one now in the
    // model.
    RetakeFrameAnimation();
}

void Sprite2D::SetShader(Kestrix::Shader* shader) {
    Kestrix::Model* model = control != nullptr ? control->GetModel() : nullptr;
    // A null shader is ignored and the present material stays.
    if (model == nullptr || shader == nullptr) return;
    model->SetShader(shader);
    if (model->shader != nullptr) {
        model->shader->alphaBlend = true;
        model->shader->srcBlend = 4;
        model->shader->destBlend = 5;
    }
    RetakeFrameAnimation();
}

void Sprite2D::ApplyTexturePackFrame() {
    const TexturePack::Frame* frame = CurrentPackFrame();
    if (control == nullptr || frame == nullptr) return;
    const TexturePack::Frame& first = *layer->frames.front();
    // The position is refreshed on each call, even when the frame is the same, so it follows
    // changes of packPosition.
    control->SetPosition(packPosition - first.offset + frame->offset);

    const int32_t index = static_cast<int32_t>(std::min<size_t>(CurrentFrame(), layer->frames.size() - 1));
    // The size and the quad depend on the frame, so the work below, including the vertex lock, is
    // skipped until the frame changes.
    if (index == shownFrame) return;
    shownFrame = index;

    float width = 1.0f, height = 1.0f;
    Kestrix::Model* model = control->GetModel();
    Kestrix::Shader* material = model != nullptr ? model->shader : nullptr;
    if (HasTextures(material)) {
        if (const Kestrix::Texture2D* texture = LayerTexture(material, frame->texture_index)) {
            width = float(texture->width);
            height = float(texture->height);
        }
        // The material shows exactly the frame's texture.
        Kestrix::AnimationControl& animation = *material->layerStates[0]->animation;
        // The material's clock is stopped and set to one texture; left running, it could move on
        // to a texture that this frame's coordinates do not belong to.
        animation.playing = false;
        animation.finished = true;
        const uint32_t texture = frame->texture_index > 0 ? uint32_t(frame->texture_index) : 0;
        animation.position = float(texture);
        animation.currentFrame = texture;
        material->layerStates[0]->textureIndex = texture;
    }
    // A coordinate span of 0.25 by 0.25 on a 512 x 256 texture is 128 x 64 pixels; a rotated frame
    // is shown as 64 x 128. The sprite's scale is applied after that swap, so it acts on the axes
    // as seen on screen.
    float w = (frame->u_max - frame->u_min) * width;
    float h = (frame->v_max - frame->v_min) * height;
    if (frame->rotated) std::swap(w, h);
    control->SetSize(Vector2(scale.x * w, scale.y * h));

    // For a rotated frame the top edge runs from v_max to v_min at u_min, so the screen's
    // horizontal follows the texture's vertical. This is the quarter turn that the swap of w and h
    // allows for.
    if (frame->rotated) {
        WriteQuadTexCoords(model, Vector2(frame->u_min, frame->v_max), Vector2(frame->u_min, frame->v_min),
                           Vector2(frame->u_max, frame->v_max), Vector2(frame->u_max, frame->v_min));
    } else {
        WriteQuadTexCoords(model, Vector2(frame->u_min, frame->v_min), Vector2(frame->u_max, frame->v_min),
                           Vector2(frame->u_min, frame->v_max), Vector2(frame->u_max, frame->v_max));
    }
}

void Sprite2D::ApplyMovementFrame() {
    const uint32_t i = CurrentFrame();
    // The index is checked against both lists, so a sprite without movement data leaves here
    // unchanged.
    if (control == nullptr || i >= frameOffsets.size() || i >= frameSizes.size()) return;
    control->SetPosition(movementPosition + frameOffsets[i]);
    control->SetSize(frameSizes[i]);
    Kestrix::Model* model = control->GetModel();
    const Kestrix::Texture2D* texture = LayerTexture(model != nullptr ? model->shader : nullptr, i);
    // Position and size are already set at this point; only the texture coordinates need a
    // texture, and its size must not be zero as it divides below.
    if (texture == nullptr || texture->width == 0 || texture->height == 0) return;
    // Each frame's picture stands one pixel in from its texture's top-left corner.
    const float W = float(texture->width), H = float(texture->height);
    const float w = frameSizes[i].x, h = frameSizes[i].y;
    // A 62 x 30 frame in a 64 x 32 texture spans 1/64 to 63/64 across and 1/32 to 31/32 down.
    WriteQuadTexCoords(model, Vector2(1.0f / W, 1.0f / H), Vector2((w + 1.0f) / W, 1.0f / H),
                       Vector2(1.0f / W, (h + 1.0f) / H), Vector2((w + 1.0f) / W, (h + 1.0f) / H));
}

// Looks the point up in the current pack frame's bit mask. With no frame or an empty mask the
// answer is true for any point, even one outside the control, because the bounds are not compared
// here.
bool Sprite2D::HitTest(const Vector2& point) const {
    const TexturePack::Frame* frame = CurrentPackFrame();
    if (frame == nullptr || frame->mask.empty()) return true;
    if (control == nullptr || frame->mask_width <= 0 || frame->mask_height <= 0) return false;
    const int32_t maskWidth = frame->mask_width, maskHeight = frame->mask_height;
    int32_t x = 0, y = 0;
    if (control->customTransform) {
        // Invert works in place, so it is given a copy and the control's own matrix stays as it
        // is.
        Kestrix::Matrix4 inverse = control->customMatrix;
        Kestrix::Matrix4::Invert(inverse);
        const Kestrix::Vector3 local =
            Kestrix::Matrix4::TransformPoint(inverse, Kestrix::Vector3(point.x, point.y, 0.0f));
        const float qx = std::trunc(local.x * control->GetSize().x);
        const float qy = std::trunc(local.y * control->GetSize().y);
        // A point outside the mask is a miss here, whereas the branch below takes the nearest edge
        // pixel. The negated test also stops NaN before the casts.
        if (!(qx >= 0.0f && qy >= 0.0f && qx < float(maskWidth) && qy < float(maskHeight))) return false;
        x = static_cast<int32_t>(qx);
        y = static_cast<int32_t>(qy);
    } else {
        const Vector2 origin = control->GetPosition() + control->GetParentAbsolutePosition();
        // Dividing by the scale leads from screen pixels back to mask pixels: 30 pixels from the
        // left edge at scale 2 is column 15.
        x = ClampedPixel((point.x - origin.x) / scale.x, maskWidth - 1);
        y = ClampedPixel((point.y - origin.y) / scale.y, maskHeight - 1);
    }
    // Rows follow each other without padding and each byte starts at its lowest bit. In a mask 10
    // wide, x = 3 and y = 2 is bit 23, which is bit 7 of byte 2.
    const uint64_t bit = uint64_t(y) * uint64_t(maskWidth) + uint64_t(x);
    const uint64_t byte = bit / 8;
    // A bit beyond the end of the mask data counts as a miss.
    return byte < frame->mask.size() && (frame->mask[byte] >> (bit % 8) & 1u) != 0;
}

}  // namespace GameTools
