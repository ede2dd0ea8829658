/*
 * Looks for the skip file; without a file manager the answer is false.
 */
#include "game/shell/SkipMenus.h"

#include "engine/core/FileManager.h"

namespace TheGame {

bool AreMenusSkipped() {
    const Kestrix::FileManager* files = Kestrix::FileManager::Get();
    return files && files->Exists(kSkipMenusFile);
}

}  // namespace TheGame
