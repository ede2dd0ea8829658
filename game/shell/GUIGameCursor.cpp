/*
 * Builds a table of cursors from XML, hands a picture control for each to the base class and
 * switches between them by name. The constructor makes just the default control, and
 * CreateCursorControls adds the others. From then on Update chooses between the default and click
 * cursors, moves the label and passes the frame to the base.
 */
#include "game/shell/GUIGameCursor.h"

#include "engine/core/FrameInput.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLParser.h"

#include <cstdlib>

namespace TheGame {

namespace {

const Kestrix::Vector2 kLabelSize(200.0f, 60.0f);
const Kestrix::Vector2 kLabelOffset(32.0f, 0.0f);
constexpr int32_t kLabelDepth = 200;

}  // namespace

GUIGameCursor::GUIGameCursor(GameTools::DataKeeper* data, Kestrix::GUIWindow* cursorWindow)
    : GUIGameCursorBase(cursorWindow), gameData(data) {
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(kFileName, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // ParseFile hands the tree back through a raw pointer, and this owner frees it when the
    // constructor ends. A null root skips the loop and leaves the table empty.
    std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
    for (size_t i = 0; root && i < root->children.size(); ++i) {
        GameTools::XMLNode<char>* element = root->GetChildAt(i);
        auto info = std::make_unique<CursorInfo>();
        // The index is the place in the file, not in the map, which sorts by name: a file listing
        // default, then click gives them 0 and 1. SetCursor treats index 0 specially, so the
        // file's order matters.
        info->index = static_cast<int32_t>(i);
        if (const char* id = element->GetAttribute("resource_id")) {
            info->resourceId = static_cast<int32_t>(std::strtoul(id, nullptr, 10));
        }
        // "48 48" or "48,48"; "48x48" is one number.
        GameTools::ReadVector2Attribute(element, "size", info->size);
        GameTools::ReadVector2Attribute(element, "offset", info->offset);
        // A repeated name replaces the earlier entry, but the indices of the others do not close
        // up.
        cursorTable[element->name] = std::move(info);
    }
    // The control is added before its kind is selected. The label does not exist yet, so SetCursor
    // relies on IsShown() being false at this point.
    CreateCursorControl("default");
    SetCursor("default");

    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    label = gui->CreateTextLabel(Kestrix::Vector2(0.0f, 0.0f), kLabelSize, nullptr, nullptr, cursorWindow);
    label->visible = false;
    label->UpdateVisibility();
    label->SetFont("button", label->GetDefaultStyle());
    label->fitToBounds = true;
    label->fittedScale = 1.0f;
    label->multiline = false;
    label->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    label->RequestLayout();
    label->SetDepth(kLabelDepth);
}

GUIGameCursor::~GUIGameCursor() {
    cursorTable.clear();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(label);
}

const CursorInfo* GUIGameCursor::GetCursorInfo(const std::string& name) const {
    auto found = cursorTable.find(name);
    return found == cursorTable.end() ? nullptr : found->second.get();
}

const CursorInfo* GUIGameCursor::FindOrLog(const std::string& name) const {
    const CursorInfo* info = GetCursorInfo(name);
    if (!info) {
        Kestrix::LogError(L"(GUIGameCursor::GetCursorInfo): Failed to find '" + Kestrix::FromUtf8(name) +
                          L"' cursor");
    }
    return info;
}

void GUIGameCursor::CreateCursorControl(const std::string& name) {
    const CursorInfo* info = FindOrLog(name);
    if (!info) return;
    Kestrix::Shader* material = gameData->GetShader("ui/cursors/" + name);
    Kestrix::GUIWindow* control = Kestrix::GUIManager::Get()->CreateWindow(
        Kestrix::Vector2(0.0f, 0.0f), info->size, nullptr, material, parentWindow);
    AddCursor(control, info->offset, info->index, info->resourceId);
}

void GUIGameCursor::CreateCursorControls() {
    for (const auto& entry : cursorTable) {
        if (entry.first != "default") CreateCursorControl(entry.first);
    }
}

void GUIGameCursor::SetCursor(const std::string& name) {
    // After an unknown name the earlier picture stays selected, and Update no longer switches to
    // "click", because the current name is not "default".
    currentName = name.empty() ? "default" : name;
    const CursorInfo* info = FindOrLog(currentName);
    if (!info) return;
    SetCursorKind(info->index);
    if (info->index == 0 && IsShown()) {
        label->visible = false;
        label->UpdateVisibility();
    }
}

bool GUIGameCursor::Update(const Kestrix::FrameInput& input) {
    const bool held = input.leftDown;
    // Just these two names are swapped, so a cursor set for another purpose survives a press of
    // the button.
    if (currentName == "default" && held) {
        SetCursor("click");
    } else if (currentName == "click" && !held) {
        SetCursor("default");
    }
    // With the pointer at (100, 50) the label goes to (132, 50).
    label->SetPosition(Kestrix::Vector2(input.cursor.x + kLabelOffset.x, input.cursor.y + kLabelOffset.y));
    return GUIGameCursorBase::Update(input);
}

void GUIGameCursor::Show(bool show) {
    GUIGameCursorBase::Show(show);
    if (IsShown()) {
        label->visible = show;
        label->UpdateVisibility();
    }
}

}  // namespace TheGame
