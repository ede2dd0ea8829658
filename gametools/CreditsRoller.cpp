/*
 * Moves two queues, text labels and pictures, through one window and fades them by their height.
 * The constructor makes the first line, and Update does the rest once a frame: it moves
 * everything, makes the next line when it is due and deletes what has passed the top. BuildBlocks
 * steps block and line through the text ids, one line a call. It shares two counters with Update:
 * scrolled, the distance since the newest line or picture was made, and dueDistance, how far that
 * must grow before the next one.
 */
#include "gametools/CreditsRoller.h"

#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "guitools/GUITextTool.h"

namespace GameTools {

using Kestrix::GUIManager;
using Kestrix::GUITextLabel;
using Kestrix::GUIWindow;
using Kestrix::Vector2;

namespace {

const char* const kEndTitleId = "credits/block_end/title";
constexpr float kTitleHeight = 50.0f;
constexpr float kEndHeight = 60.0f;
constexpr float kLineHeight = 40.0f;
// The roll's column, whose middle the lines share, and their labels: as
// wide as the longest line the screen holds, so that a line stands inside
// its label rather than spilling out of a narrow one.
constexpr float kColumnWidth = 250.0f;
constexpr float kLabelWidth = 640.0f;
constexpr int32_t kLabelDepth = 50;
// Where the end title stops, as a share of the visible band.
constexpr float kEndTitleStop = 0.65f;
constexpr float kPictureBottomOffset = 25.0f;

std::string BlockId(int32_t block) { return "credits/block_" + Kestrix::IntToString(block, 2); }

std::string LineId(int32_t block, int32_t line) {
    return BlockId(block) + "/text_" + Kestrix::IntToString(line, 2);
}

// Also maps a NaN (from an empty fade band) to transparent.
float Clamp01(float value) { return !(value > 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value; }

}  // namespace

CreditsRoller::CreditsRoller(const CreditsRollerSettings& rollerSettings, GUITools::GUITextTool* tool,
                             const Vector2& position, GUIWindow* parent)
    : settings(rollerSettings), textTool(tool) {
    window = GUIManager::Get()->CreateEmptyWindow(parent);
    window->SetPosition(position);
    BuildBlocks();
}

CreditsRoller::~CreditsRoller() {
    GUIManager* gui = GUIManager::Get();
    if (!gui) return;
    gui->DeleteWindow(window);
    for (GUITextLabel* label : labels) gui->DeleteTextLabel(label);
    for (GUIWindow* picture : pictures) gui->DeleteWindow(picture);
}

bool CreditsRoller::HasText(const std::string& id) const {
    return textTool && textTool->GetTexts().count(id) != 0;
}

// dueDistance starts from zero here and is then put together from the block gap and the new line's
// own height. As block begins at -1, the first call goes on to block 0.
bool CreditsRoller::BuildBlocks() {
    dueDistance = 0.0f;
    std::wstring text;
    LineKind kind = LineKind::Plain;

    const std::string id = LineId(block, line);
    if (block >= 0 && HasText(id)) {
        text = textTool->GetText(id);
        ++line;
        // With no further line in this block the gap joins the wait: by default 80 + 40 = 120
        // units until the next block begins.
        if (!HasText(LineId(block, line))) dueDistance += settings.blockGap;
    } else {
        ++block;
        line = 0;
        AddBlockPicture();
        const std::string titleId = BlockId(block) + "/title";
        if (!HasText(LineId(block, 0)) && !HasText(titleId)) {
            if (!settings.endTitle || endShown) return false;
            text = textTool->GetText(kEndTitleId);
            endShown = true;
            kind = LineKind::End;
        } else if (HasText(titleId)) {
            text = textTool->GetText(titleId);
            kind = LineKind::Title;
        } else {
            text = textTool->GetText(LineId(block, 0));
            line = 1;
        }
    }
    AddLine(text, kind);
    return true;
}

void CreditsRoller::AddBlockPicture() {
    const std::string imageId = BlockId(block) + "/image";
    if (!HasText(imageId)) return;
    Kestrix::ShaderDescriptor descriptor;
    descriptor.AddLayer("logos\\" + Kestrix::ToNarrow(textTool->GetText(imageId)), false, true);
    GUIWindow* picture = GUIManager::Get()->CreateWindow(Vector2(-128.0f, -50.0f), Vector2(512.0f, 256.0f), nullptr,
                                                         &descriptor, window);
    picture->SetAlpha(0.0f);
    picture->visible = true;
    picture->UpdateVisibility();
    pictures.push_back(picture);
    scrolled = 0.0f;
    // AddLine adds its own height to this gap, so by default the line after a title with a picture
    // waits 80 + 50 = 130 units.
    dueDistance = settings.blockGap;
}

void CreditsRoller::AddLine(const std::wstring& text, LineKind kind) {
    const float height = kind == LineKind::Title ? kTitleHeight : kind == LineKind::End ? kEndHeight : kLineHeight;
    // (250 - 640) / 2 = -195, so the label reaches from -195 to 445 and its middle, 125, is that
    // of the column.
    GUITextLabel* label = GUIManager::Get()->CreateTextLabel(Vector2((kColumnWidth - kLabelWidth) * 0.5f, 0.0f),
                                                             Vector2(kLabelWidth, height), nullptr, nullptr, window);
    label->fitToBounds = false;
    label->fittedScale = 1.0f;
    label->alignment = GUITextLabel::AlignHCenter | GUITextLabel::AlignVCenter;
    label->SetDepth(kLabelDepth);
    label->visible = true;
    label->UpdateVisibility();
    label->SetAlpha(0.0f);
    label->SetText(text);
    label->SetFont(kind == LineKind::Plain ? settings.lineFontName : settings.titleFontName, label->GetDefaultStyle());

    dueDistance += kind == LineKind::Plain ? settings.lineSpacing + height : settings.titleSpacing + height;
    labels.push_back(label);
    scrolled = 0.0f;
}

// With the default bands a line at height 15 has alpha 0.5, from 30 to 510 it is opaque, at 525 it
// is back to 0.5 and at 540 it is gone. A picture's offset of 25 counts only while it fades in: at
// -10 it has (-10 + 25) / 30 = 0.5.
float CreditsRoller::AlphaAt(float y, float bottomOffset) const {
    if (y < settings.fadeInHeight) return Clamp01((y + bottomOffset) / settings.fadeInHeight);
    if (y < settings.fadeInHeight + settings.visibleHeight) return 1.0f;
    return Clamp01(1.0f - (y - settings.visibleHeight - settings.fadeInHeight) / settings.fadeOutHeight);
}

void CreditsRoller::BuildWhenDue() {
    // Once nothing is left the lookups stop; the block number would otherwise
    // climb every frame for as long as the end title stands.
    if (!allBuilt && scrolled >= dueDistance) allBuilt = !BuildBlocks();
}

void CreditsRoller::Update() {
    GUIManager* gui = GUIManager::Get();
    const float distance = Kestrix::TimerManager::Get()->GetFrameTime() * settings.speed;
    scrolled += distance;
    const float top = settings.fadeInHeight + settings.visibleHeight + settings.fadeOutHeight;

    // By index: a line built in this pass joins the queue and is moved too.
    for (size_t i = 0; i < labels.size(); ++i) {
        GUITextLabel* label = labels[i];
        Vector2 position = label->GetPosition();
        // The end title is the newest label and stops above 30 + 0.65 * 480 = 342 by default. The
        // height before this frame's step is tested, so it may come to rest up to one step higher.
        // While it stands, labels is not empty, and neither the restart nor finished is reached.
        const bool endTitleStops = endShown && i + 1 == labels.size() &&
                                   position.y > settings.fadeInHeight + kEndTitleStop * settings.visibleHeight;
        if (!endTitleStops) {
            position.y += distance;
            label->SetPosition(position);
        }
        label->SetAlpha(AlphaAt(position.y, 0.0f));
        BuildWhenDue();
    }

    if (!labels.empty() && labels.front()->GetPosition().y > top) {
        gui->DeleteTextLabel(labels.front());
        labels.pop_front();
    }

    // Only the labels are waited for; a picture still in view scrolls on while the roll starts
    // over.
    if (labels.empty() && allBuilt) {
        if (settings.loop) {
            scrolled = 0.0f;
            block = -1;
            line = 0;
            allBuilt = !BuildBlocks();
        } else {
            finished = true;
        }
    }

    for (size_t i = 0; i < pictures.size(); ++i) {
        GUIWindow* picture = pictures[i];
        Vector2 position = picture->GetPosition();
        position.y += distance;
        picture->SetPosition(position);
        picture->SetAlpha(AlphaAt(position.y, kPictureBottomOffset));
        BuildWhenDue();
    }
    if (!pictures.empty() && pictures.front()->GetPosition().y > top) {
        gui->DeleteWindow(pictures.front());
        pictures.pop_front();
    }
}

}  // namespace GameTools
