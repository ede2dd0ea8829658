#pragma once
// One chapter's progress in a profile ("jx" the main chapter, "qk" the bonus
// chapter): where the player is, the chapter's variables, inventory, hint
// progress, open close-up and dialog, the found objects of every visited
// scene and the states of its mini-games. Its block sits in the profile file;
// its other files live in the chapter folder inside the profile folder.
//
// Every chapter file is written whole or not at all and read whole before
// any of it is kept: a file that fails is logged and leaves its part empty
// (scene records, inventory) or as it was (hint progress, variables).

#include "questengine/objects/SceneInfo.h"
#include "questengine/progress/ChapterHintSystem.h"
#include "questengine/progress/ChapterRecords.h"
#include "questengine/progress/LevelLocation.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
class FileBinary;
}  // namespace Kestrix

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class HoAlternativeMinigame;
class HoAlternativeMinigameState;
class MiniGameBase;
class MiniGameStateBase;
class SubscreenManagerState;

class EditionState {
public:
    static constexpr const wchar_t* kInventoryFile = L"_inventory.ffs";
    static constexpr const wchar_t* kHintSystemFile = L"_hint_system_state.ffs";
    static constexpr const wchar_t* kVariablesFile = L"_variables.ffs";
    static constexpr const wchar_t* kSceneInfoExtension = L".sif";

    // The chapter's block in the profile file, as written and as read before
    // any of it is kept.
    struct Block {
        GameFramework::LevelLocation location;
        float reserved1 = 1.0f;
        int32_t reserved2 = 0;
        float playTime = 0.0f;
        bool completed = false;
        std::vector<std::string> sceneNames;
        std::string subscreen;
        std::string subscreenParent;
        DialogSaveState dialog;

        void Sync(Kestrix::FieldArchive& archive);
    };

    // Made by the chapter when an alternative game's state is kept, written
    // at the next chapter write.
    struct PendingAlternativeState {
        std::unique_ptr<HoAlternativeMinigameState> state;
        std::wstring path;
        std::string sceneName;
    };

    // Nothing usable until Reset.
    EditionState(const std::wstring& abbreviation, const std::wstring& profileFolder, HintSystemFactory factory);
    ~EditionState();
    EditionState(const EditionState&) = delete;
    EditionState& operator=(const EditionState&) = delete;

    void Reset();
    // A new game of the chapter: the folder is deleted with everything in it,
    // and the chapter starts over, its dialog and alternative game too.
    void Restart(const std::wstring& chapterFolder);
    void CreateHintSystem();

    void Write(Kestrix::FileBinary& file);
    // Raises Kestrix::FileError, nothing kept, when the block does not read.
    void Read(Kestrix::FileBinary& file);
    static void ReadBlock(Kestrix::FileBinary& file, Block& block);
    // Keeps a block read whole, then reads the chapter files it lists.
    void ApplyBlock(const Block& block);

    void StoreMiniGameState(MiniGameBase& game);
    void RestoreMiniGameState(MiniGameBase& game);
    void WriteMiniGameStates();

    SceneInfo* FindSceneInfo(const std::string& sceneName) const;
    SceneInfo& GetSceneInfo(const std::string& sceneName);
    void WriteSceneInfo(const SceneInfo& info);
    void ReadSceneInfo(SceneInfo& info);
    void WriteInventory();
    void ReadInventory();
    void WriteHintSystemState();
    void ReadHintSystemState();
    void WriteVariables();
    void ReadVariables();

    void SaveHoAlternativeState(const HoAlternativeMinigame& game, const std::string& sceneName);
    // The state kept for this scene, else this scene's file, else nothing.
    void LoadHoAlternativeState(const std::string& sceneName, HoAlternativeMinigame& game);

    std::wstring FilePath(const std::wstring& name) const { return folder + L"\\" + name; }
    // A chapter file that did not read goes aside before a fresh one is
    // written over it.
    void KeepAside(const std::wstring& path) const;

    std::wstring folder;
    std::wstring abbreviation;
    GameFramework::LevelLocation location;
    float reserved1 = 0.0f;
    int32_t reserved2 = 0;
    float playTime = 0.0f;
    bool completed = false;
    std::unique_ptr<InventoryStateList> inventory;
    std::unique_ptr<SceneTools::SceneVariableManager> variables;
    std::unique_ptr<SubscreenManagerState> subscreens;
    std::unique_ptr<PendingAlternativeState> pendingAlternative;
    std::unique_ptr<ChapterHintSystem> hintSystem;
    std::unique_ptr<DialogSaveState> dialog;
    std::map<std::string, std::unique_ptr<MiniGameStateBase>> miniGameStates;
    std::vector<std::unique_ptr<SceneInfo>> sceneInfos;

private:
    // The chapter-folder path of a file named after a scene; false (logged)
    // for a name that could reach outside the folder.
    bool ScenePath(const std::string& sceneName, const std::wstring& prefix, const std::wstring& extension,
                   std::wstring& path) const;
    // False when the file is missing or refused; a refused one goes aside.
    bool ReadOrKeepAside(const std::wstring& path, const std::function<void(Kestrix::FieldArchive&)>& sync) const;

    std::wstring profileFolder_;
    HintSystemFactory hintSystemFactory;
};

}  // namespace QuestEngine
