/*
 * Holds one chapter's saved progress in memory and moves it to and from disk. A fixed block goes
 * into the file the caller passes, while the inventory, variables, quest graph, scene records and
 * mini-game states have files of their own. Reset or Restart makes the objects that Write and
 * ApplyBlock dereference, so one of them comes first. On loading, a refused file is kept aside and
 * the rest of the chapter still loads. Mini-game and alternative-game snapshots wait in memory
 * until Write, and a restore prefers them to the files.
 */
#include "questengine/progress/EditionState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "questengine/SaveFields.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/HoAlternativeMinigameState.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/progress/RefusedFile.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/managers/SceneVariableManagerState.h"

#include <functional>

namespace QuestEngine {

namespace {

using Kestrix::FieldArchive;

constexpr const wchar_t* kAlternativePrefix = L"ho_alternative_state_";
constexpr const wchar_t* kAlternativeExtension = L".hst";
// The shortest records a damaged count is measured against: a text is at
// least its length byte.
constexpr uint64_t kMinObjectEntry = 1 + 1;

// The scene name is not in the record; it comes from the file name. The smallest object takes 2
// bytes, an empty name's length byte and the flag, so a count of 6 with 10 bytes left cannot be
// true.
void SyncSceneInfo(FieldArchive& archive, SceneInfo& info) {
    archive.ShortStringList(info.groupNames, L"group");
    archive.List(info.items, kMinObjectEntry, L"found object", [&archive](SceneInfoItem& item) {
        archive.ShortString(item.name);
        archive.Field(item.found);
    });
}

// A chapter file written whole through the atomic writer; a failure is
// logged and the old file stays.
void WriteChapterFile(const std::wstring& path, const std::function<void(FieldArchive&)>& sync) {
    try {
        // The archive lives only inside the callback, so sync must write everything before it
        // returns.
        Kestrix::WriteRecordAtomically(path, [&sync](Kestrix::FileBinary& file) {
            FieldArchive archive(file, FieldArchive::Saving);
            sync(archive);
        });
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Saving '" + Kestrix::ShownPath(path) + L"' failed: " + error.GetMessage());
    }
}

// Missing is kept apart from Refused because a chapter without a file yet is normal, and only a
// refused file has to be kept aside.
enum class ReadResult { Read, Missing, Refused };

// Logged when the file is missing or does not read whole; nothing of a
// refused file is kept.
ReadResult ReadChapterFile(const std::wstring& path, const std::function<void(FieldArchive&)>& sync) {
    if (!Kestrix::IsFile(path)) {
        Kestrix::LogMessageText(L"There is no '" + Kestrix::ShownPath(path) + L"' file");
        return ReadResult::Missing;
    }
    try {
        std::unique_ptr<Kestrix::FileBinary> file = OpenBodyFile(path);
        FieldArchive archive(*file, FieldArchive::Loading);
        // Fills the caller's object directly, so after a throw it may be half filled. Callers pass
        // a local object and discard it unless the result is Read.
        sync(archive);
        return ReadResult::Read;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Loading '" + Kestrix::ShownPath(path) + L"' failed: " + error.GetMessage());
        return ReadResult::Refused;
    }
}

}  // namespace

// The order of these lines is the layout of the chapter's block in both directions. The reserved
// values are carried through unchanged to keep the later fields in place.
void EditionState::Block::Sync(FieldArchive& archive) {
    archive.Field(location.stageIndex);
    archive.Field(location.levelIndex);
    archive.Field(reserved1);
    archive.Field(reserved2);
    archive.Field(playTime);
    archive.Field(completed);
    archive.ShortStringList(sceneNames, L"scene record");
    archive.ShortString(subscreen);
    archive.ShortString(subscreenParent);
    archive.Field(dialog.active);
    archive.Field(dialog.modal);
    archive.ShortString(dialog.name);
    archive.Field(dialog.position);
}

// The factory is kept, not just called once, because each Reset and Restart builds a new hint
// system with it.
EditionState::EditionState(const std::wstring& abbreviation_, const std::wstring& profileFolder,
                           HintSystemFactory factory)
    : folder(profileFolder + L"\\" + abbreviation_),
      abbreviation(abbreviation_),
      profileFolder_(profileFolder),
      hintSystemFactory(std::move(factory)) {}

EditionState::~EditionState() = default;

void EditionState::Reset() {
    playTime = 0.0f;
    reserved1 = 1.0f;
    inventory = std::make_unique<InventoryStateList>();
    // Must precede CreateHintSystem, which hands these variables to the factory.
    variables = std::make_unique<SceneTools::SceneVariableManager>();
    subscreens = std::make_unique<SubscreenManagerState>();
    CreateHintSystem();
    location = GameFramework::LevelLocation();
    completed = false;
    dialog = std::make_unique<DialogSaveState>();
}

// Beyond what Reset does, this deletes the chapter's folder and forgets the scene records and
// snapshots. A mini-game state left in memory would be preferred by RestoreMiniGameState and
// written back by the next Write.
void EditionState::Restart(const std::wstring& chapterFolder) {
    inventory = std::make_unique<InventoryStateList>();
    if (Kestrix::FileManager* files = Kestrix::FileManager::Get()) files->Delete(chapterFolder);
    reserved1 = 1.0f;
    location = GameFramework::LevelLocation();
    reserved2 = 0;
    playTime = 0.0f;
    variables = std::make_unique<SceneTools::SceneVariableManager>();
    CreateHintSystem();
    subscreens = std::make_unique<SubscreenManagerState>();
    sceneInfos.clear();
    miniGameStates.clear();
    completed = false;
    // A new game must not resume the old one's dialog or board.
    dialog = std::make_unique<DialogSaveState>();
    pendingAlternative.reset();
}

// Needs the variables to exist. Chapter "one" reads data\hint_system\quest_one.xml and
// navigation_one.xml.
void EditionState::CreateHintSystem() {
    hintSystem.reset();
    const std::string chapter = Kestrix::ToNarrow(abbreviation);
    hintSystem = hintSystemFactory(*variables, "data\\hint_system\\quest_" + chapter + ".xml",
                                   "data\\hint_system\\navigation_" + chapter + ".xml");
}

// Only the block goes into the given file. Scene records are listed there by name, and their
// contents are written separately by WriteSceneInfo.
void EditionState::Write(Kestrix::FileBinary& file) {
    WriteMiniGameStates();
    Block block;
    block.location = location;
    block.reserved1 = reserved1;
    block.reserved2 = reserved2;
    block.playTime = playTime;
    block.completed = completed;
    for (const auto& info : sceneInfos) block.sceneNames.push_back(info->sceneName);
    block.subscreen = subscreens->current;
    block.subscreenParent = subscreens->parent;
    block.dialog = *dialog;
    Kestrix::SaveFields(block, file);
    // The snapshot is dropped once saved, so later loads of that scene go to its file.
    if (pendingAlternative) {
        pendingAlternative->state->Save(pendingAlternative->path);
        pendingAlternative.reset();
    }
    WriteInventory();
    WriteHintSystemState();
    WriteVariables();
}

void EditionState::Read(Kestrix::FileBinary& file) {
    Block block;
    ReadBlock(file, block);
    ApplyBlock(block);
}

// Touches no member, so a caller can read the whole block, and have it fail, before ApplyBlock
// changes the chapter.
void EditionState::ReadBlock(Kestrix::FileBinary& file, Block& block) {
    Kestrix::LoadFields(block, file);
}

void EditionState::ApplyBlock(const Block& block) {
    location = block.location;
    reserved1 = block.reserved1;
    reserved2 = block.reserved2;
    playTime = block.playTime;
    completed = block.completed;
    for (const std::string& name : block.sceneNames) {
        // The name came from a file and is about to become part of a path, so one that is not a
        // plain file name is skipped and the other records still load.
        if (!Kestrix::IsPlainFileName(name)) {
            Kestrix::LogError(L"Scene record '" + Kestrix::ToWide(name) + L"' of chapter '" + abbreviation +
                              L"' is skipped: its name is no plain file name");
            continue;
        }
        ReadSceneInfo(GetSceneInfo(name));
    }
    subscreens->current = block.subscreen;
    subscreens->parent = block.subscreenParent;
    *dialog = block.dialog;
    ReadInventory();
    ReadHintSystemState();
    ReadVariables();
}

// Reuses the snapshot of an earlier visit if there is one. Nothing reaches the disk until Write.
void EditionState::StoreMiniGameState(MiniGameBase& game) {
    std::unique_ptr<MiniGameStateBase>& state = miniGameStates[game.GetName()];
    if (!state) state = game.CreateState();
    game.SaveState(*state);
}

void EditionState::RestoreMiniGameState(MiniGameBase& game) {
    // The snapshot in memory is newer than the files, or equal to them, so it wins.
    const auto stored = miniGameStates.find(game.GetName());
    if (stored != miniGameStates.end()) {
        game.LoadState(*stored->second);
        return;
    }
    std::wstring gameFolder;
    // No folder means the game was never saved; it stays as it is and gets no entry in the map.
    if (!MiniGameStateBase::GetFolder(folder, game.GetName(), gameFolder) || !Kestrix::IsFolder(gameFolder)) return;
    // A reference into the map, so replacing the state further down also replaces what Write will
    // save.
    std::unique_ptr<MiniGameStateBase>& state = miniGameStates[game.GetName()];
    state = game.CreateState();
    state->Load(gameFolder);
    for (const std::wstring& refused : state->refusedFiles) KeepAside(refused);
    if (game.LoadState(*state)) return;
    // Refused by the game itself though the files read whole: kept aside as
    // well, and the fresh game's empty state stands, so the damaged bytes
    // are not written back.
    if (!state->file.empty()) KeepAside(state->file);
    state = game.CreateState();
}

void EditionState::WriteMiniGameStates() {
    for (const auto& [name, state] : miniGameStates) {
        std::wstring gameFolder;
        if (MiniGameStateBase::GetFolder(folder, name, gameFolder)) state->Save(gameFolder);
    }
}

SceneInfo* EditionState::FindSceneInfo(const std::string& sceneName) const {
    for (const auto& info : sceneInfos)
        if (info->sceneName == sceneName) return info.get();
    return nullptr;
}

// Gives one record per name, making it on first use. Records are allocated singly, so the returned
// reference survives later additions but not Restart.
SceneInfo& EditionState::GetSceneInfo(const std::string& sceneName) {
    if (SceneInfo* found = FindSceneInfo(sceneName)) return *found;
    sceneInfos.push_back(std::make_unique<SceneInfo>());
    sceneInfos.back()->sceneName = sceneName;
    return *sceneInfos.back();
}

// Tests the name together with its prefix, as it will stand in the path; path is set only when the
// answer is true. Scene "attic" with the alternative prefix and extension ends in
// ho_alternative_state_attic.hst.
bool EditionState::ScenePath(const std::string& sceneName, const std::wstring& prefix, const std::wstring& extension,
                             std::wstring& path) const {
    if (!Kestrix::IsPlainFileName(prefix.empty() ? sceneName : Kestrix::ToNarrow(prefix) + sceneName)) {
        Kestrix::LogError(L"Scene '" + Kestrix::ToWide(sceneName) + L"' of chapter '" + abbreviation +
                          L"' has no file: its name is no plain file name");
        return false;
    }
    path = FilePath(prefix + Kestrix::ToWide(sceneName) + extension);
    return true;
}

void EditionState::WriteSceneInfo(const SceneInfo& info) {
    std::wstring path;
    if (!ScenePath(info.sceneName, L"", kSceneInfoExtension, path)) return;
    // Copied because SyncSceneInfo also serves loading and so takes a record it may change.
    SceneInfo written = info;
    WriteChapterFile(path, [&written](FieldArchive& archive) { SyncSceneInfo(archive, written); });
}

void EditionState::ReadSceneInfo(SceneInfo& info) {
    SceneInfo read;
    std::wstring path;
    // What does not read whole leaves the record empty.
    if (!ScenePath(info.sceneName, L"", kSceneInfoExtension, path) ||
        !ReadOrKeepAside(path, [&read](FieldArchive& archive) { SyncSceneInfo(archive, read); }))
        read = SceneInfo();
    // Only the lists are exchanged, so the record keeps its name. After a missing or refused file
    // both lists end up empty.
    info.groupNames.swap(read.groupNames);
    info.items.swap(read.items);
}

void EditionState::WriteInventory() {
    WriteChapterFile(FilePath(kInventoryFile), [this](FieldArchive& archive) { inventory->Sync(archive); });
}

// Replaces the inventory in every case: with the file's contents if they read whole, otherwise
// with an empty list, so nothing of the previous one lingers.
void EditionState::ReadInventory() {
    InventoryStateList read;
    if (!ReadOrKeepAside(FilePath(kInventoryFile), [&read](FieldArchive& archive) { read.Sync(archive); }))
        read = InventoryStateList();
    *inventory = std::move(read);
}

void EditionState::WriteHintSystemState() { hintSystem->GetQuestGraph().SaveStateFile(FilePath(kHintSystemFile)); }

void EditionState::ReadHintSystemState() {
    const std::wstring path = FilePath(kHintSystemFile);
    if (!hintSystem->GetQuestGraph().LoadStateFile(path)) KeepAside(path);
}

void EditionState::WriteVariables() {
    SceneTools::SceneVariableManagerState state;
    variables->SaveState(state);
    SceneTools::SceneVariableManagerState::SaveToFile(FilePath(kVariablesFile), state);
}

// A missing file leaves the variables as they are. The state is read into a local first, so a
// refused file does not alter them either.
void EditionState::ReadVariables() {
    const std::wstring path = FilePath(kVariablesFile);
    if (!Kestrix::IsFile(path)) return;
    SceneTools::SceneVariableManagerState state;
    if (SceneTools::SceneVariableManagerState::LoadFromFile(path, state)) {
        variables->LoadState(state);
    } else {
        KeepAside(path);
    }
}

void EditionState::KeepAside(const std::wstring& path) const { KeepRefusedFileAside(path, profileFolder_); }

// True only when the file was read whole; on false the caller must discard what sync filled in.
bool EditionState::ReadOrKeepAside(const std::wstring& path, const std::function<void(FieldArchive&)>& sync) const {
    const ReadResult result = ReadChapterFile(path, sync);
    if (result == ReadResult::Refused) KeepAside(path);
    return result == ReadResult::Read;
}

// Takes the snapshot now but leaves writing it to Write, so the file changes only along with the
// rest of the chapter. One snapshot is held at a time, and a scene name that gives no path leaves
// the previous one in place.
void EditionState::SaveHoAlternativeState(const HoAlternativeMinigame& game, const std::string& sceneName) {
    auto pending = std::make_unique<PendingAlternativeState>();
    if (!ScenePath(sceneName, kAlternativePrefix, kAlternativeExtension, pending->path)) return;
    pending->state = game.CreateState();
    game.SaveState(*pending->state);
    pending->sceneName = sceneName;
    pendingAlternative = std::move(pending);
}

void EditionState::LoadHoAlternativeState(const std::string& sceneName, HoAlternativeMinigame& game) {
    // Until Write has run, the file on disk is older than this snapshot or does not exist.
    if (pendingAlternative && pendingAlternative->sceneName == sceneName) {
        game.LoadState(*pendingAlternative->state);
        return;
    }
    std::wstring path;
    // With no usable path or no file the game keeps the state it already has.
    if (!ScenePath(sceneName, kAlternativePrefix, kAlternativeExtension, path) || !Kestrix::IsFile(path)) return;
    std::unique_ptr<HoAlternativeMinigameState> state = game.CreateState();
    state->Load(path);
    for (const std::wstring& refused : state->refusedFiles) KeepAside(refused);
    game.LoadState(*state);
}

}  // namespace QuestEngine
