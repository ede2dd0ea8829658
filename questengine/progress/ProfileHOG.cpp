/*
 * Joins the main chapter, the bonus chapter and the achievements into one profile on top of
 * ProfileBase. In the body the two chapter blocks come first and the framework fields follow; the
 * achievements and scene states have files of their own. currentChapter decides which chapter the
 * mini-game, location and scene-state calls work on. Reset has to run before the first save or
 * load, since it creates the achievements and makes the chapters usable.
 */
#include "questengine/progress/ProfileHOG.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/progress/RefusedFile.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/SceneState.h"

namespace QuestEngine {

namespace {

constexpr const wchar_t* kSceneStateExtension = L".scf";

}  // namespace

ProfileHOG::ProfileHOG(const std::wstring& saveFolder, int32_t mode, const std::wstring& name,
                       HintSystemFactory hintSystemFactory)
    : GameFramework::ProfileBase(saveFolder, mode, name),
      mainChapter(L"jx", GetProfileFolder(), hintSystemFactory),
      bonusChapter(L"qk", GetProfileFolder(), hintSystemFactory) {}

ProfileHOG::~ProfileHOG() = default;

void ProfileHOG::Reset(int32_t mode) {
    GameFramework::ProfileBase::Reset(mode);
    // Unlike the base fields, chapters and achievements start over in either mode; for an existing
    // profile Load fills them afterwards.
    mainChapter.Reset();
    bonusChapter.Reset();
    achievements = std::make_unique<AchievementManager>();
}

bool ProfileHOG::SceneStatePath(const std::string& name, std::wstring& path) {
    // The name becomes part of a path, and one with folder parts could lead out of the chapter
    // folder.
    if (!Kestrix::IsPlainFileName(name)) {
        Kestrix::LogError(L"Scene state '" + Kestrix::ToWide(name) + L"' is skipped: its name is no plain file name");
        return false;
    }
    try {
        path = GetChapterFolder() + L"\\" + Kestrix::ToWide(name) + kSceneStateExtension;
        return true;
    } catch (const Kestrix::FatalError&) {
        // A fatal error goes on to the caller. Any other engine error, such as a failure to make
        // the folder, costs just this one scene state.
        throw;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(error.GetMessage());
        return false;
    }
}

void ProfileHOG::SaveSceneState(SceneTools::ScenePlayer* player, const std::string& name) {
    std::wstring path;
    if (!player || !SceneStatePath(name, path)) return;
    std::unique_ptr<SceneTools::SceneState> state(player->CreateState());
    player->SaveState(*state);
    state->Save(path);
}

void ProfileHOG::LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) {
    std::wstring path;
    // A missing file is an ordinary case, as for a scene not saved before, and leaves the player
    // as it is.
    if (!player || !SceneStatePath(name, path) || !Kestrix::IsFile(path)) return;
    std::unique_ptr<SceneTools::SceneState> state(player->CreateState());
    // The player is touched only after the state has loaded; a refused file is moved out of the
    // way instead.
    if (state->Load(path)) {
        player->RestoreState(*state);
    } else {
        KeepRefusedFileAside(path, GetProfileFolder());
    }
}

void ProfileHOG::WriteBody(Kestrix::FileBinary& file) {
    // This order is the file layout, and ReadBody must follow it. SaveAchievements writes a
    // separate file, so its place among these calls does not shift the body.
    mainChapter.Write(file);
    bonusChapter.Write(file);
    SaveAchievements();
    GameFramework::ProfileBase::WriteBody(file);
}

void ProfileHOG::ReadBody(Kestrix::FileBinary& file) {
    // The blocks wait here until the framework fields are read as well. If any of these three
    // parts does not read, the exception leaves before either chapter has changed.
    ChapterBlocks blocks;
    ReadChapterBlocks(file, blocks);
    GameFramework::ProfileBase::ReadBody(file);
    LoadAchievements();
    // Comes last because applying a block also reads the chapter files it lists.
    ApplyChapterBlocks(blocks);
}

void ProfileHOG::ReadChapterBlocks(Kestrix::FileBinary& file, ChapterBlocks& blocks) {
    EditionState::ReadBlock(file, blocks.main);
    EditionState::ReadBlock(file, blocks.bonus);
}

void ProfileHOG::ApplyChapterBlocks(const ChapterBlocks& blocks) {
    mainChapter.ApplyBlock(blocks.main);
    bonusChapter.ApplyBlock(blocks.bonus);
}

MiniGameCompletionListener* ProfileHOG::GetCurrentHintSystem() {
    ChapterHintSystem* hints = GetCurrentEdition().hintSystem.get();
    // Null while the chapter has no hint system, so callers must check.
    return hints ? hints->GetCompletionListener() : nullptr;
}

void ProfileHOG::StoreMiniGameState(MiniGameBase& game) { GetCurrentEdition().StoreMiniGameState(game); }

void ProfileHOG::RestoreMiniGameState(MiniGameBase& game) { GetCurrentEdition().RestoreMiniGameState(game); }

void ProfileHOG::SetCurrentLocation(const GameFramework::LevelLocation& location) {
    EditionState& edition = GetCurrentEdition();
    // Saving rewrites the whole profile, chapters and achievements included, so an unchanged
    // location is not worth it.
    if (edition.location == location) return;
    edition.location = location;
    Save();
}

std::wstring ProfileHOG::GetChapterFolder() {
    const std::wstring& folder = GetCurrentEdition().folder;
    // Creates the folder when it is absent, so even a lookup through SceneStatePath can leave a
    // new folder behind.
    if (Kestrix::IsFolder(folder)) return folder;
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) Kestrix::LogAbort(L"ProfileHOG::GetChapterFolder: there is no file manager");
    // A profile not saved yet has no folder of its own either.
    Kestrix::CreateFolderPath(folder);
    files->CreateFolder(folder);
    return folder;
}

void ProfileHOG::RestartMainGame() {
    mainChapter.Restart(mainChapter.folder);
    // Restart has deleted the chapter folder; saving at once keeps the profile file from still
    // listing scenes whose files are gone.
    Save();
}

void ProfileHOG::RestartBonusChapter() {
    bonusChapter.Restart(bonusChapter.folder);
    Save();
}

void ProfileHOG::SaveAchievements() { achievements->SaveToFile(GetAchievementsPath()); }

void ProfileHOG::LoadAchievements() {
    const std::wstring path = GetAchievementsPath();
    try {
        achievements->LoadFromFile(path);
    } catch (const Kestrix::FileError& error) {
        // The achievements are lost, not the profile: it plays on with them
        // as a new profile has them.
        Kestrix::LogError(L"Profile '" + GetDisplayName() + L"': the achievements file '" +
                          Kestrix::ShownPath(path) + L"' is refused, the achievements start afresh: " +
                          error.GetMessage());
        // SaveAchievements writes to this same path, so without the move the next save would
        // overwrite the refused file.
        KeepRefusedFileAside(path, GetProfileFolder());
    }
}

bool ProfileHOG::SceneStateExists(const std::string& name, int32_t chapter) {
    // Throws where SceneStatePath logs and skips: this function returns true or leaves by an
    // exception, never false.
    if (!Kestrix::IsPlainFileName(name))
        throw Kestrix::FileError(L"Scene state '" + Kestrix::ToWide(name) + L"' has no plain file name");
    const int32_t kept = currentChapter;
    // GetChapterFolder takes no chapter, so the current one is switched for the call and put back
    // on both ways out. Otherwise later saves would go to the wrong chapter.
    currentChapter = chapter;
    std::wstring folder;
    try {
        folder = GetChapterFolder();
    } catch (...) {
        currentChapter = kept;
        throw;
    }
    currentChapter = kept;
    SceneTools::SceneState state;
    state.OpenFile(folder + L"\\" + Kestrix::ToWide(name) + kSceneStateExtension);
    return true;
}

}  // namespace QuestEngine
