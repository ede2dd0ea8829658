#include "gameframework/SaveFailureNotice.h"

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/SystemUtils.h"

namespace GameFramework {

bool TellFirstSaveFailure(const NoticeBox& show, SaveFailureMoment moment) {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    std::wstring path, reason;
    if (!files || !files->TakeFirstSaveFailure(path, reason)) return false;
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder =
        L" in the folder '" + Kestrix::ShownPath(slash == std::wstring::npos ? path : path.substr(0, slash)) + L"'";
    // The reason before the folder: a long folder may be shortened in the box.
    // At exit nothing goes on, and what was not saved is gone.
    const std::wstring text =
        moment == SaveFailureMoment::AtExit
            ? L"Your progress since the last save is lost: it could not be saved (" + reason + L")" + folder + L"."
            : L"Your progress cannot be saved (" + reason + L")" + folder +
                  L". The game goes on, but what you do now may be lost.";
    Kestrix::LogError(text);
    if (show)
        show(text, kSaveFailureCaption);
    else
        Kestrix::ShowErrorMessage(text, kSaveFailureCaption);
    return true;
}

}  // namespace GameFramework
