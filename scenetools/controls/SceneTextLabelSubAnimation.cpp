/*
 * Drives a text label from scene instructions. Change reads the settings, Update turns the label
 * and reveals its letters, and SaveState and LoadState carry the reveal and, on request, the text.
 * Change only records the angle and the typing time; the label shows their effect from the next
 * Update on. The typing time and progress sit in the inherited SceneTypingData, so they can be
 * copied to and from a state as one block.
 */
#include "scenetools/controls/SceneTextLabelSubAnimation.h"

#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/math/Matrix4.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/Sprite2D.h"
#include "guitools/GUITextTool.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SceneTools {

using Kestrix::GUITextLabel;
using Kestrix::Matrix4;
using Kestrix::Vector3;

namespace {

// Shared by ApplyAngle and AtRest, so both agree on which angles count as unturned.
constexpr float kTolerance = 0.0001f;

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

SceneTextLabelSubAnimation::SceneTextLabelSubAnimation(const SceneSubAnimationContext& context)
    : SceneControlSubAnimation(context), textTool(context.textTool) {
    // Read once, from the layer's element. Text that is no number gives 0, which leaves storing
    // off.
    if (context.element != nullptr)
        if (const char* text = context.element->GetAttribute("store_text_in_state"))
            storeText = std::atoi(text) != 0;
}

GUITextLabel* SceneTextLabelSubAnimation::Label() const {
    return sprite != nullptr ? sprite->GetTextLabel() : nullptr;
}

// The words are searched for, not compared, and the first match wins: a text holding both "left"
// and "right" aligns left. "center" with "top" gives AlignHCenter | AlignTop. A text with none of
// the words adds no flag for its axis.
uint32_t SceneTextLabelSubAnimation::AlignmentFlags(const std::string& horizontal, const std::string& vertical) {
    uint32_t flags = 0;
    if (Contains(horizontal, "left"))
        flags = GUITextLabel::AlignLeft;
    else if (Contains(horizontal, "right"))
        flags = GUITextLabel::AlignRight;
    else if (Contains(horizontal, "center"))
        flags = GUITextLabel::AlignHCenter;
    if (Contains(vertical, "top"))
        flags |= GUITextLabel::AlignTop;
    else if (Contains(vertical, "bottom"))
        flags |= GUITextLabel::AlignBottom;
    else if (Contains(vertical, "center"))
        flags |= GUITextLabel::AlignVCenter;
    return flags;
}

std::wstring SceneTextLabelSubAnimation::ResolveText(const std::string& value) const {
    std::wstring text;
    // A literal needs both quotes, so a single ' is treated as a text id, while '' is an empty
    // literal. An id without a text tool leaves the text empty.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        // Scene files are read as UTF-8, as every other narrow text of theirs.
        text = Kestrix::FromUtf8(value.substr(1, value.size() - 2));
    } else if (textTool != nullptr) {
        text = textTool->GetText(value);
    }
    // Done after the choice above, so variables work in literals and in looked-up texts alike.
    SubstituteTextVariables(text, *this);
    return text;
}

std::wstring SceneTextLabelSubAnimation::GetShownText() const {
    const GUITextLabel* label = Label();
    return label != nullptr ? label->GetText() : std::wstring();
}

void SceneTextLabelSubAnimation::ShowText(const std::wstring& text) {
    if (GUITextLabel* label = Label()) label->SetText(text);
}

void SceneTextLabelSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    (void)offset;
    (void)delay;
    BeginChange();
    GUITextLabel* label = ControlOrUntouched<GUITextLabel>();
    if (label == nullptr) return;
    Kestrix::GUITextStyle* style = label->GetDefaultStyle();

    // Both words are kept in members because the flags are always built from the pair, while an
    // instruction may name only one of them.
    ReadSceneStringAttribute(node->GetAttribute("alignment_h"), *this, alignmentH);
    ReadSceneStringAttribute(node->GetAttribute("alignment_v"), *this, alignmentV);
    const uint32_t alignment = AlignmentFlags(alignmentH, alignmentV);
    if (alignment != label->alignment) {
        // The group is invalidated before the label changes and the layout redone after it; equal
        // flags skip all of this.
        label->InvalidateGroup();
        label->alignment = alignment;
        label->UpdateLayout();
    }
    ReadFloatAttribute(node->GetAttribute("angle"), *this, angle);
    if (const char* text = node->GetAttribute("font")) {
        std::string font;
        ReadSceneStringAttribute(text, *this, font);
        label->InvalidateGroup();
        label->SetFont(font, style);
    }
    if (const char* text = node->GetAttribute("text_color")) {
        Kestrix::Color color;
        ReadColorAttribute(text, *this, color);
        label->SetTextColor(color, style);
    }
    ChangeTyping(node);
    ChangeLayout(node, *label);
    // The label's font size is the height its text is scaled to.
    ReadFloatAttribute(node->GetAttribute("font_size"), *this, label->textHeight);
    if (const char* text = node->GetAttribute("text")) {
        std::string value;
        ReadSceneStringAttribute(text, *this, value);
        label->SetText(ResolveText(value));
    }
}

void SceneTextLabelSubAnimation::ApplyAngle(GUITextLabel& label) const {
    // An angle set back to zero also undoes an earlier turn, as the label returns to its normal
    // transform.
    if (std::fabs(angle) <= kTolerance) {
        label.customTransform = false;
        return;
    }
    // Turned about the label's centre.
    const Kestrix::Vector2 half = label.GetSize() * 0.5f;
    const Kestrix::Vector2 corner = label.GetAbsolutePosition();
    // The rightmost factor acts first: it moves the label's middle to the origin, then come the
    // turn and the move to the centre on screen. A 40 by 20 label at (100, 50) has its middle (20,
    // 10) moved to (0, 0), which the turn leaves there, and then to (120, 60).
    Matrix4 matrix = Matrix4::Translation(Vector3(corner.x + half.x, corner.y + half.y, 0.0f));
    Matrix4::RotateZ(matrix, angle);
    label.customMatrix = matrix * Matrix4::Translation(Vector3(-half.x, -half.y, 0.0f));
    label.customTransform = true;
}

// Moves the reveal on by one frame and makes each letter fully visible or fully hidden. The typing
// time must be above zero, as Update checks, because it is the divisor and the upper bound of the
// clamp.
void SceneTextLabelSubAnimation::RevealTyping(GUITextLabel& label) {
    const float frameTime =
        Kestrix::Require<Kestrix::TimerManager>(L"SceneTextLabelSubAnimation::RevealTyping").GetFrameTime();
    // A progress that is no number (a damaged state) starts the reveal over.
    if (!std::isfinite(typingProgress)) typingProgress = 0.0f;
    typingProgress = std::clamp(typingProgress + frameTime, 0.0f, typingTime);
    // The characters exist once the label has caught up with its text.
    label.GetBounds();
    const size_t count = label.GetCharacters().size();
    // Rounded down: 10 letters, a typing time of 2 and a progress of 0.5 give 2.5, so 2 letters
    // show. At full progress the result equals the count, which ends the reveal.
    const auto shown = size_t(double(count) * double(typingProgress) / double(typingTime));
    const auto& records = label.GetRecords();
    // Letters and records are two lists, so the loop stops at the end of the shorter one.
    for (size_t i = 0; i < count && i < records.size(); ++i) {
        // Starting from the record's colour keeps red, green and blue; only the alpha is replaced.
        Kestrix::Color color = records[i]->color;
        color.a = i < shown ? 1.0f : 0.0f;
        label.SetCharacterColor(color, uint32_t(i));
    }
    // An empty text is finished at once, with 0 of 0 letters shown.
    playing = shown != count;
}

void SceneTextLabelSubAnimation::Update(float layerTime) {
    (void)layerTime;
    UpdateFlags();
    GUITextLabel* label = Label();
    if (label == nullptr) return;
    // Repeated in each update, because the matrix depends on the label's present position and
    // size.
    ApplyAngle(*label);
    if (typingTime > 0.0f) RevealTyping(*label);
}

bool SceneTextLabelSubAnimation::AtRest() const {
    // A turned label is not at rest, since its matrix has to follow the label. Writing
    // !(typingTime > 0) makes a typing time that is no number count as no reveal, which matches
    // the test in Update.
    return FlagsSettled() && (Label() == nullptr || (!(typingTime > 0.0f) && std::fabs(angle) <= kTolerance));
}

SceneSubAnimationState* SceneTextLabelSubAnimation::CreateState(int32_t typeId) {
    // This object keeps no pointer to the new state; it belongs to whoever asked for it.
    return new SceneTextLabelSubAnimationState(uint32_t(typeId));
}

void SceneTextLabelSubAnimation::SaveState(SceneSubAnimationState& state) {
    SceneSubAnimation::SaveState(state);
    auto& saved = state.As<SceneTextLabelSubAnimationState>(L"SceneTextLabelSubAnimation::SaveState");
    // An untouched layer saves the base part only and leaves the state's label fields as they are.
    if (untouched) return;
    // Copies just the typing time and progress; the angle, the alignment and the time variation
    // are not part of the state.
    static_cast<SceneTypingData&>(saved) = *this;
    saved.storeText = storeText;
    saved.text = storeText ? GetShownText() : std::wstring();
}

void SceneTextLabelSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    const auto& saved = state.As<SceneTextLabelSubAnimationState>(L"SceneTextLabelSubAnimation::LoadState");
    if (untouched) return;
    static_cast<SceneTypingData&>(*this) = saved;
    // The flag saved in the state decides, not the layer's own, so a state saved without text does
    // not blank the label. ShowText is virtual, so an edit box gets its edit text back here.
    if (saved.storeText) ShowText(saved.text);
}

// A typing time starts the text typing itself out; none shows it whole.
void SceneTextLabelSubAnimation::ChangeTyping(GameTools::XMLNode<char>* node) {
    if (const char* text = node->GetAttribute("typing_time")) {
        // Giving the same typing time again also restarts the reveal from the first letter.
        typingProgress = 0.0f;
        ReadFloatAttribute(text, *this, typingTime);
        playing = true;
        typingTimeVariation = 0.0f;
        ReadFloatAttribute(node->GetAttribute("typing_time_variation"), *this, typingTimeVariation);
    } else {
        // An instruction about something else, such as a colour, lands here too and ends a running
        // reveal.
        typingTime = 0.0f;
        typingTimeVariation = 0.0f;
        playing = false;
    }
}

// Lines, spacing and fitting the text into the label's bounds.
void SceneTextLabelSubAnimation::ChangeLayout(GameTools::XMLNode<char>* node, GUITextLabel& label) {
    if (const char* text = node->GetAttribute("multilined")) {
        bool multiline = label.multiline;
        ReadSceneBoolAttribute(text, *this, multiline);
        // Only a real change breaks up the group and asks for a new layout.
        if (multiline != label.multiline) {
            label.InvalidateGroup();
            label.multiline = multiline;
            label.RequestLayout();
        }
    }
    if (const char* text = node->GetAttribute("line_spacing")) {
        float spacing = 0.0f;
        ReadFloatAttribute(text, *this, spacing);
        label.SetLineSpacing(spacing);
    }
    if (const char* text = node->GetAttribute("intersymbol_factor")) {
        float factor = 0.0f;
        ReadFloatAttribute(text, *this, factor);
        label.SetIntersymbolFactor(factor);
    }
    // Used by both attributes below. The early return means that turning fitting on twice in one
    // instruction requests only one layout.
    const auto fitToBounds = [&label](bool on) {
        if (on == label.fitToBounds) return;
        label.fitToBounds = on;
        label.groupFitPending = true;
        label.RequestLayout();
    };
    if (const char* text = node->GetAttribute("inscribable_in_bounds")) {
        bool on = false;
        ReadSceneBoolAttribute(text, *this, on);
        fitToBounds(on);
    }
    if (const char* text = node->GetAttribute("inscribable_in_bounds_group")) {
        std::string group;
        ReadSceneStringAttribute(text, *this, group);
        // Naming a group turns fitting on even if "inscribable_in_bounds" has just turned it off,
        // because the group is read later. An empty name changes nothing.
        if (!group.empty()) {
            fitToBounds(true);
            label.SetGroup(group);
        }
    }
}

}  // namespace SceneTools
